#ifndef CHTCONV_PLATFORM_CONSOLE_H_
#define CHTCONV_PLATFORM_CONSOLE_H_

#include <string_view>

// Writes a message (UTF-8, see text/utf8.h; lines end in LF) on standard
// output. On Windows its lines end in CR LF; a console shows its
// characters exactly, while a pipe or a file gets them in the ANSI code
// page, as it always has, a character the code page lacks becoming the
// code page's stand-in. Elsewhere the bytes go out as they are.
void print_message(std::string_view text);

// Writes a line (UTF-8; it ends in LF) on standard error, after whatever
// went to standard output before it. On Windows its line ends in CR LF; a
// console shows its characters exactly, and a pipe or a file gets UTF-8,
// which carries every character of a name (standard error has no bytes of
// its own to keep, unlike standard output). Elsewhere the bytes go out as
// they are.
void print_error(std::string_view text);

#endif  // CHTCONV_PLATFORM_CONSOLE_H_
