#include "platform/windows_path.h"

namespace {

// MAX_PATH of the Windows headers, counting the terminating zero.
constexpr std::size_t kMaxPath = 260;

}  // namespace

std::wstring long_path_form(std::wstring_view path, std::wstring_view full_path) {
  bool short_enough = path.size() < kMaxPath && full_path.size() < kMaxPath;
  // "\\?\" and "\\.\" (devices) already bypass the conversion of the
  // plain form.
  bool extended = path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\");
  if (short_enough || extended || full_path.empty()) return std::wstring(path);
  if (full_path.starts_with(L"\\\\?\\") || full_path.starts_with(L"\\\\.\\")) {
    return std::wstring(full_path);
  }
  if (full_path.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + std::wstring(full_path.substr(2));
  return L"\\\\?\\" + std::wstring(full_path);
}
