#include <windows.h>

#include "platform/code_page.h"

// A lead byte of the ANSI code page and the byte after it are one character.
std::size_t character_length(std::string_view text, std::size_t pos) {
  bool lead = IsDBCSLeadByte(static_cast<BYTE>(text[pos]));
  return lead && pos + 1 < text.size() ? 2 : 1;
}
