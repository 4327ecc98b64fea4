#ifndef CHTCONV_PLATFORM_OUTPUT_STEPS_H_
#define CHTCONV_PLATFORM_OUTPUT_STEPS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system_error.h"

// The steps by which the output is written, each one or a few system calls.
// What to do with an output (replace it, write it in place, refuse it, what
// to remove after a failure) is decided once, for every system, by
// OutputFile (output_file.h) over these steps; tests run it on steps of
// their own, in memory.
//
// A step that fails keeps the error of the system call that failed, for
// error(), so that the message can say why.
//
// Paths are UTF-8 (see text/utf8.h). A handle is an integer wide enough for a
// POSIX file descriptor and a Windows HANDLE alike, so that this header needs
// no system header.

using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// What has the output's name when the conversion starts.
struct FoundOutput {
  enum class Kind {
    kMissing,  // nothing has the name (or only a link that leads nowhere)
    kFile,     // a regular file on disk
    kOther,    // a device, a FIFO: written as it is, never replaced
  };
  Kind kind = Kind::kMissing;
  // The existing output, opened for writing without being emptied.
  FileHandle handle = kNoFile;
  // The name a new file takes: the output, or where its links lead.
  std::string target;
  // Whether a new file may be renamed over the existing one: not where its
  // directory keeps others from doing so (a sticky directory, where the file
  // is someone else's), nor where the name found is not the file opened, nor
  // on Windows a link or a file another program holds open.
  bool may_rename_over = false;
  // What the system carries over to a file that replaces this one
  // (permission bits, owner and group on POSIX).
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

// A new file made to replace the output.
struct NewFile {
  FileHandle handle = kNoFile;
  // The name this run gave the file, to remove should the run fail; empty
  // while it has none (Linux's O_TMPFILE).
  std::string name;
  // The system removes the file when its handle closes, however the process
  // ends (O_TMPFILE; a file deleted on close on Windows, whose name is then
  // gone before it is removed): it stays open until make_permanent().
  bool vanishes_on_close = false;
};

class OutputSteps {
 public:
  virtual ~OutputSteps() = default;

  // Looks at what has the name `path` and opens it for writing, not emptied,
  // which is the test that the user may write it. False when it exists and
  // may not be written.
  virtual bool look(const std::string& path, FoundOutput& found) = 0;
  // A new file in the directory of `found.target`, to be put in its place
  // later, with what `found` carries over from an existing file (or, with
  // none, the mode a new file gets). False when none can be made there.
  virtual bool create_beside(const FoundOutput& found, NewFile& file) = 0;
  // A new, empty file under the name `path` itself, made by this call (not
  // one that exists already). kNoFile when that fails.
  virtual FileHandle create_exclusive(const std::string& path) = 0;
  // A file for reading and writing in the system's temporary directory,
  // gone once its handle closes. kNoFile when none can be made. Its name:
  // none on Linux (O_TMPFILE); where the system or the file system lacks
  // that, chtconv-XXXXXX, removed as soon as the file is made, the ending
  // signals held meanwhile; on Windows chtconv-XXXXXX.tmp, a file deleted
  // on close, which keeps its name until its handle closes, however the
  // process ends.
  virtual FileHandle create_scratch() = 0;
  // Gives the complete `file` the name `target`, over any file of that
  // name, and closes it if it is still open (one that vanishes on close
  // is; its handle becomes kNoFile once closed). `name_was_free` tells that
  // no file had the name at look(). On failure `file.name` is left naming
  // what this run made and must remove, if anything.
  virtual bool make_permanent(NewFile& file, const std::string& target, bool name_was_free) = 0;
  // Removes the name; `file.name` and every other name made by this run go
  // through here, so that a temporary name a signal would remove is forgotten
  // with it.
  virtual void remove(const std::string& name) = 0;

  // Writes all `size` bytes at the handle's position; false when any fail.
  virtual bool write(FileHandle handle, const char* data, std::size_t size) = 0;
  // Reads up to `size` bytes from `offset`: the count, 0 at the end, -1 on
  // failure.
  virtual std::ptrdiff_t read(FileHandle handle, std::uint64_t offset, char* buffer,
                              std::size_t size) = 0;
  // Cuts a file opened by look() to nothing.
  virtual bool truncate(FileHandle handle) = 0;
  // False when what was written may not have arrived.
  virtual bool close(FileHandle handle) = 0;

  // Why the step that failed last did: the error its failing call gave,
  // kept at that call, whatever the calls after it gave. 0 where the step
  // failed without a failing call.
  SystemError error() const { return error_; }

 protected:
  // Keeps `error` for error(). False, for a step that fails to return.
  bool failed_with(SystemError error) {
    error_ = error;
    return false;
  }

 private:
  SystemError error_;
};

// The steps on this system's files.
class SystemOutputSteps final : public OutputSteps {
 public:
  bool look(const std::string& path, FoundOutput& found) override;
  bool create_beside(const FoundOutput& found, NewFile& file) override;
  FileHandle create_exclusive(const std::string& path) override;
  FileHandle create_scratch() override;
  bool make_permanent(NewFile& file, const std::string& target, bool name_was_free) override;
  void remove(const std::string& name) override;
  bool write(FileHandle handle, const char* data, std::size_t size) override;
  std::ptrdiff_t read(FileHandle handle, std::uint64_t offset, char* buffer,
                      std::size_t size) override;
  bool truncate(FileHandle handle) override;
  bool close(FileHandle handle) override;

  // The directory in which create_scratch() makes its file, as a reason
  // names it where that file failed.
  std::string scratch_directory() const;
};

#endif  // CHTCONV_PLATFORM_OUTPUT_STEPS_H_
