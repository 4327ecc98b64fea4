#ifndef CHTCONV_READ_FAILURE_H_
#define CHTCONV_READ_FAILURE_H_

#include <string>
#include <string_view>

// What follows "Error reading FILE" when a read failed for a reason the
// user can act on. The program and the web page give the same words.
inline constexpr char kOutOfMemoryReason[] = ": out of memory";
inline constexpr char kUtf16Reason[] = ": UTF-16 text, save it as ANSI or UTF-8";

// The message of a failed read, without a line end: "Error reading FILE"
// and the reason, if any. Without a FILE it is "Error reading" and the
// reason, as the web page shows it beside the file's name.
inline std::string read_error_message(std::string_view path, std::string_view reason) {
  std::string message = "Error reading";
  if (!path.empty()) message.append(" ").append(path);
  return message.append(reason);
}

// The message of a failed write of the cheat file.
inline constexpr char kWriteErrorMessage[] = "Error writing cheat file";

#endif  // CHTCONV_READ_FAILURE_H_
