#ifndef CHTCONV_PLATFORM_FILE_NAME_H_
#define CHTCONV_PLATFORM_FILE_NAME_H_

#include <cstddef>
#include <string_view>

// The length in bytes of the longest start of `base` (UTF-8), in whole
// characters, that this system takes as a file name with `extension` after
// it: the name fits the limit for one file name (Linux: 255 bytes; Windows:
// 255 UTF-16 units), and on Windows a base the ANSI code page can spell
// also keeps to 255 bytes in that code page, as it always has.
std::size_t base_name_cut(std::string_view base, std::string_view extension);

#endif  // CHTCONV_PLATFORM_FILE_NAME_H_
