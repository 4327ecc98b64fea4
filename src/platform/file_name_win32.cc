#include <windows.h>

#include "platform/file_name.h"
#include "text/utf8.h"

namespace {

// The bytes of one character in the ANSI code page; 0 when the code page
// lacks it, a look-alike of best fit not counting.
std::size_t ansi_length(std::wstring_view character) {
  char bytes[8];
  BOOL defaulted = FALSE;
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, character.data(),
                                   static_cast<int>(character.size()), bytes, sizeof bytes, nullptr,
                                   &defaulted);
  return length > 0 && !defaulted ? static_cast<std::size_t>(length) : 0;
}

}  // namespace

// A character outside the Basic Multilingual Plane is two units.
std::size_t file_name_length(std::string_view name) { return to_utf16(name).size(); }

std::size_t file_name_start(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

std::size_t base_name_cut(std::string_view base, std::string_view extension) {
  return windows_base_name_cut(base, extension, ansi_length);
}
