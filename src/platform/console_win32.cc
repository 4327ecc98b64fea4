#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "text/utf8.h"

namespace {

bool write_console(HANDLE console, const std::wstring& text) {
  std::wstring lines;
  for (wchar_t unit : text) {
    if (unit == L'\n') lines += L'\r';
    lines += unit;
  }
  std::size_t done = 0;
  while (done < lines.size()) {
    DWORD count = 0;
    if (!WriteConsoleW(console, lines.data() + done, static_cast<DWORD>(lines.size() - done),
                       &count, nullptr) ||
        count == 0) {
      return false;
    }
    done += count;
  }
  return true;
}

bool is_console(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

void print_message(std::string_view text) {
  std::wstring wide = to_utf16(text);
  if (wide.empty()) return;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (is_console(out)) {
    std::fflush(stdout);
    if (write_console(out, wide)) return;
  }
  // Standard output is in text mode, which writes each LF as CR LF. A
  // character the code page lacks becomes its stand-in, not a look-alike
  // (best fit would print "g" for "ğ"), so the message never names another
  // file.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), nullptr,
                                 0, nullptr, nullptr);
  if (size <= 0) return;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                      nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Standard output is flushed first, so that where both go to one place the
// message comes before the line that says why; standard error is flushed
// after, since the C library buffers it where it is no console, and the
// messages of the next list must come after it. Standard error is in text
// mode too, which writes each LF as CR LF.
void print_error(std::string_view text) {
  std::fflush(stdout);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (is_console(error) && write_console(error, to_utf16(text))) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}
