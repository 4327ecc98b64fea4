#ifndef CHTCONV_PLATFORM_CONSOLE_H_
#define CHTCONV_PLATFORM_CONSOLE_H_

#include <string_view>

// Writes a message (UTF-8, see text/utf8.h; lines end in LF) on standard
// output. On Windows its lines end in CR LF; a console shows its
// characters exactly, while a pipe or a file gets them in the ANSI code
// page, as it always has, a character the code page lacks becoming the
// code page's stand-in. Elsewhere the bytes go out as they are.
void print_message(std::string_view text);

#endif  // CHTCONV_PLATFORM_CONSOLE_H_
