#include <windows.h>

#include <string>
#include <string_view>

#include "platform/system_error.h"
#include "text/utf8.h"

SystemError last_system_error() { return {GetLastError()}; }

// FormatMessage's text ends in a period and CR LF, and a few run over
// several lines: made one line, without the period, as after a file's name
// in "chtconv: FILE: reason".
std::string describe_system_error(SystemError error) {
  if (error.code == 0) return "";
  wchar_t text[512];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     error.code, 0, text, sizeof text / sizeof text[0], nullptr);
  if (length == 0) return "Unknown error " + std::to_string(error.code);
  std::wstring words;
  for (const wchar_t unit : std::wstring_view(text, length)) {
    const bool blank = unit == L'\r' || unit == L'\n' || unit == L'\t' || unit == L' ';
    if (!blank) {
      words += unit;
    } else if (!words.empty() && words.back() != L' ') {
      words += L' ';
    }
  }
  if (!words.empty() && words.back() == L' ') words.pop_back();
  if (!words.empty() && words.back() == L'.') words.pop_back();
  return to_utf8(words);
}
