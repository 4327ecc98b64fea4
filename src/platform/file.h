#ifndef CHTCONV_PLATFORM_FILE_H_
#define CHTCONV_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/system_error.h"
#include "text/byte_stream.h"

// The input file. (The output is written through output_steps.h.)
//
// Files are opened in binary; the text layer does all translation, so the
// bytes are the same on every platform. Paths are UTF-8 (see text/utf8.h);
// Windows gets them through its wide functions, in the extended-length
// form where they are long (see windows_path.h).
//
// The native handle is held as an integer wide enough for a POSIX file
// descriptor and a Windows HANDLE alike, so that this header needs no
// system header (<windows.h> least of all) and is the same everywhere.

// A regular file opened for reading.
class InputFile : public ByteSource {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() override { close(); }

  // False when the path is missing, unreadable or a directory.
  bool open(const char* path);
  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  // The size of a regular file when it was opened; none for other files.
  std::optional<std::uint64_t> expected_size() const override { return expected_size_; }
  // True when `path` names this very file, under any spelling or link.
  bool is_same_file(const char* path) const;
  void close();
  // Why the last open() or read() that failed did, as its failing call
  // said; kept after close().
  SystemError error() const { return error_; }

 private:
  std::intptr_t handle_ = -1;
  std::optional<std::uint64_t> expected_size_;
  SystemError error_;
};

#endif  // CHTCONV_PLATFORM_FILE_H_
