#ifndef CHTCONV_HOST_H_
#define CHTCONV_HOST_H_

#include <string>
#include <string_view>

#include "text/byte_stream.h"

// Why an operation of the host failed, as the system said.
struct SystemReason {
  // The system's words for the error of the call that failed (UTF-8, one
  // line, no final period); empty where no system call failed.
  std::string words;
  // The file that call was on where it is not the file the operation is
  // about: the directory of the scratch file through which an output is
  // written in place. Empty otherwise.
  std::string place;
};

// Everything a run of the program does outside itself: the input and
// output files and the messages. The program uses real files, standard
// output and standard error; tests put in their own to fail any operation,
// with the reason they choose, or to keep the messages. Paths and messages
// are UTF-8 (see text/utf8.h).
class Host {
 public:
  virtual ~Host() = default;

  // Opens the input; null when it is missing, unreadable or a directory.
  // The source stays valid until close_input().
  virtual ByteSource* open_input(const char* path) = 0;
  // True when `path` names the open input, under any spelling or link.
  virtual bool is_input(const char* path) const = 0;
  virtual void close_input() = 0;
  // Why open_input(), or a read of the input, last failed; kept after
  // close_input().
  virtual SystemReason input_reason() const = 0;

  // Starts the output; null when it can't be created or may not be
  // written. The sink stays valid until the host goes; its close() closes
  // the file. Until commit_output() an existing output keeps its bytes.
  virtual ByteSink* create_output(const char* path) = 0;
  // Puts the closed output in place under its name; false when that fails
  // (which may have cut an output written in place, see output_file.h).
  virtual bool commit_output() = 0;
  // Drops the output after a failure: whatever was written goes, with the
  // names the run made and no other.
  virtual void discard_output() = 0;
  // Why create_output(), a write or the close of the output, or
  // commit_output() last failed; what discard_output() does leaves it.
  virtual SystemReason output_reason() const = 0;

  // A message on standard output.
  virtual void print(std::string_view message) = 0;
  // A line on standard error: why a failure that a message reported came.
  virtual void print_error(std::string_view line) = 0;
};

#endif  // CHTCONV_HOST_H_
