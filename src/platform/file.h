#ifndef CHTCONV_PLATFORM_FILE_H_
#define CHTCONV_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "text/byte_stream.h"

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

 private:
  std::intptr_t handle_ = -1;
  std::optional<std::uint64_t> expected_size_;
};

// The cheat file being written. An output that is a regular file, or that
// does not exist yet, is written under another name beside it (in the
// directory of the file a symbolic link points to) and put in place in one
// step by commit(), so that until then an existing file keeps its bytes. Its
// permission bits, and owner and group where allowed, carry over; a new file
// gets the mode the umask gives. Anything else (a device, a FIFO), and a
// writable file in a directory that takes no new files, is written in place.
class OutputFile : public ByteSink {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override { discard(); }

  // False when the output can't be created, or exists and may not be
  // written.
  bool create(const char* path);
  bool write(const char* data, std::size_t size) override;
  // Closes the file once all of it is written; it is not in place yet.
  bool close() override;
  // Puts the closed file in place under the output name.
  bool commit();
  // Drops what was written: a file written beside the output is removed and
  // the output keeps its bytes; one written in place is removed.
  void discard();

 private:
  // How the file is written: beside the output, as a file the system
  // removes should the process end first (Linux's O_TMPFILE, a file to be
  // deleted on close on Windows), or under a temporary name that the program
  // removes; or in place.
  enum class Kind { kNone, kSelfRemoving, kNamed, kInPlace };

  std::intptr_t handle_ = -1;
  Kind kind_ = Kind::kNone;
  std::string path_;                 // the output name as given
  std::string target_;               // the file replaced: the output, or where its links lead
  std::string temporary_;            // the name of the file written beside it, while it has one
  bool done_ = true;                 // committed or discarded, or never created
  bool output_was_missing_ = false;  // no file had the output's name at create()
};

#endif  // CHTCONV_PLATFORM_FILE_H_
