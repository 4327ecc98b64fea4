#ifndef CHTCONV_PLATFORM_CODE_PAGE_H_
#define CHTCONV_PLATFORM_CODE_PAGE_H_

#include <cstddef>
#include <string_view>

// The length in bytes of the character that starts at `pos` in `text`, in
// the system's ANSI code page (on Windows, a lead byte and the byte after
// it) or in UTF-8 (elsewhere). A byte that starts no valid multibyte
// character counts alone.
std::size_t character_length(std::string_view text, std::size_t pos);

#endif  // CHTCONV_PLATFORM_CODE_PAGE_H_
