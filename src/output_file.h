#ifndef CHTCONV_OUTPUT_FILE_H_
#define CHTCONV_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/output_steps.h"
#include "text/byte_stream.h"

// The cheat file being written, and what becomes of the file that had its
// name. The same on every system, over the system's steps:
//
// - A missing output, and a regular file that may be renamed over, is
//   replaced: the new file is written beside it (in the directory of the
//   file a symbolic link leads to) and put in its place in one step by
//   commit(), so that until then an existing file keeps its bytes. It takes
//   the old file's permission bits, and owner and group where allowed.
// - Anything else that may be written (a device, a FIFO, a file in a
//   directory that takes no new files, someone else's file in a sticky
//   directory) is written in place: the conversion goes to a scratch file
//   first and is copied over the output by commit(), so that only a failure
//   of that copy can cut the old content.
// - An output that may not be written is refused.
//
// After a failure only names this run made are removed.
class OutputFile : public ByteSink {
 public:
  explicit OutputFile(OutputSteps& steps) : steps_(steps) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override { discard(); }

  // False when the output can't be created, or exists and may not be
  // written.
  bool create(const char* path);
  bool write(const char* data, std::size_t size) override;
  // Closes the file once all of it is written; it is not in place yet.
  bool close() override;
  // Puts the closed file in place under the output name: false when that
  // fails, which for an output written in place may have cut it.
  bool commit();
  // Drops what was written: the names this run made go, and the output
  // keeps its bytes unless a commit() failed while copying over it.
  void discard();

  // Why the last create(), write(), close() or commit() that returned
  // false did: the error of the step that failed (none where no system
  // call failed), and whether that step was on the scratch file rather
  // than on the output or the file that takes its place. What discard()
  // does after a failure leaves it as it was.
  struct Failure {
    SystemError error;
    bool in_scratch = false;
  };
  const Failure& failure() const { return failure_; }

 private:
  enum class Way { kReplace, kInPlace };

  bool copy_scratch_to_output();
  // Keeps the error of the step that has just failed; false, for the
  // caller to return.
  bool failed(bool in_scratch);

  OutputSteps& steps_;
  Way way_ = Way::kReplace;
  bool done_ = true;  // committed or discarded, or never created
  FoundOutput found_;
  // kReplace: the new file that takes the output's place.
  NewFile new_file_;
  // kInPlace: the conversion, copied over found_.handle by commit().
  FileHandle scratch_ = kNoFile;
  std::uint64_t written_ = 0;
  // kInPlace: the output was missing and this run made its name.
  bool made_output_ = false;
  Failure failure_;
};

#endif  // CHTCONV_OUTPUT_FILE_H_
