#include <windows.h>

#include "platform/windows_path.h"
#include "text/utf8.h"

std::wstring windows_path(std::string_view path) {
  std::wstring wide = to_utf16(path);
  // GetFullPathNameW gives the length it needs, zero included, when the
  // buffer is too small, and the length it wrote, zero excluded, when not.
  std::wstring full(MAX_PATH, L'\0');
  DWORD length;
  while ((length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(),
                                    nullptr)) >= full.size()) {
    full.resize(length);
  }
  full.resize(length);  // empty when it failed
  return long_path_form(wide, full);
}
