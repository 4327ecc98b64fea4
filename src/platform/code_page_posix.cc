#include "platform/code_page.h"

namespace {

bool in_range(unsigned char byte, unsigned low, unsigned high) {
  return byte >= low && byte <= high;
}

}  // namespace

// POSIX systems have no ANSI code page; their file names are UTF-8, so a
// well-formed UTF-8 sequence is one character.
std::size_t character_length(std::string_view text, std::size_t pos) {
  auto at = [&](std::size_t i) -> unsigned char {
    return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0;
  };
  unsigned char lead = at(0);
  // Second byte's range by lead byte, which rules out overlong forms and
  // surrogates; later bytes are plain continuation bytes.
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;
  if (in_range(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (in_range(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (in_range(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (!in_range(at(1), low, high)) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if (!in_range(at(i), 0x80, 0xBF)) return 1;
  }
  return length;
}
