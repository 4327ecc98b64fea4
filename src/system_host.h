#ifndef CHTCONV_SYSTEM_HOST_H_
#define CHTCONV_SYSTEM_HOST_H_

#include "host.h"
#include "output_file.h"
#include "platform/file.h"
#include "platform/output_steps.h"

// The host of the real program: files of the file system, messages on
// standard output, and the system's reasons for failures on standard
// error.
class SystemHost : public Host {
 public:
  ByteSource* open_input(const char* path) override;
  bool is_input(const char* path) const override;
  void close_input() override;
  SystemReason input_reason() const override;
  ByteSink* create_output(const char* path) override;
  bool commit_output() override;
  void discard_output() override;
  SystemReason output_reason() const override;
  void print(std::string_view message) override;
  void print_error(std::string_view line) override;

 private:
  InputFile input_;
  SystemOutputSteps output_steps_;
  OutputFile output_{output_steps_};
};

#endif  // CHTCONV_SYSTEM_HOST_H_
