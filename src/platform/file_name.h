#ifndef CHTCONV_PLATFORM_FILE_NAME_H_
#define CHTCONV_PLATFORM_FILE_NAME_H_

#include <cstddef>
#include <string>
#include <string_view>

// The length in bytes of the longest start of `base` (UTF-8, see
// text/utf8.h), in whole characters, that this system takes as a file name
// with `extension` after it: the name fits the limit for one file name
// (Linux: 255 bytes; Windows: 255 UTF-16 units), and on Windows a base that
// the ANSI code page spells keeps to 255 bytes in that code page, as it
// always has.
std::size_t base_name_cut(std::string_view base, std::string_view extension);

// The cut of Windows, on any system so that tests can run it with a code
// page of their own: `ansi_length` gives the bytes of one character
// (UTF-16) in the ANSI code page, 0 when the code page lacks it.
std::size_t windows_base_name_cut(std::string_view base, std::string_view extension,
                                  std::size_t (*ansi_length)(std::wstring_view character));

// The end of the name of a file written beside the output: ".chtconv-" and
// six letters or digits drawn from the time, the process's id and a count
// of the calls. It says what the file is, and each call gives another, for
// where a name is taken.
std::string temporary_name_suffix(unsigned long long time, unsigned long long process_id);

#endif  // CHTCONV_PLATFORM_FILE_NAME_H_
