#ifndef CHTCONV_TEXT_UTF8_H_
#define CHTCONV_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

// Names travel through the program as UTF-8: on Windows the system's wide
// (UTF-16) names converted, elsewhere the bytes as the system gives them.
// Windows allows half of a surrogate pair alone in a name; such a unit is
// kept as the three bytes UTF-8 would give its code point (as WTF-8 does),
// so that every name Windows can spell comes back unchanged.
//
// Wide strings hold UTF-16 units, one a wchar_t, on every platform.

// The length in bytes of the character that starts at `pos` in `text`: a
// well-formed UTF-8 sequence, or the three bytes of a lone surrogate. A
// byte that starts no such sequence counts alone.
std::size_t character_length(std::string_view text, std::size_t pos);

// UTF-16 for UTF-8 text; a byte that starts no character becomes U+FFFD.
std::wstring to_utf16(std::string_view text);

// UTF-8 for UTF-16 text; a lone surrogate keeps its three bytes.
std::string to_utf8(std::wstring_view text);

#endif  // CHTCONV_TEXT_UTF8_H_
