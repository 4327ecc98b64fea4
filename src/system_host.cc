#include "system_host.h"

#include "platform/console.h"
#include "platform/system_error.h"

ByteSource* SystemHost::open_input(const char* path) {
  return input_.open(path) ? &input_ : nullptr;
}

bool SystemHost::is_input(const char* path) const { return input_.is_same_file(path); }

void SystemHost::close_input() { input_.close(); }

SystemReason SystemHost::input_reason() const {
  return {.words = describe_system_error(input_.error()), .place = ""};
}

ByteSink* SystemHost::create_output(const char* path) {
  return output_.create(path) ? &output_ : nullptr;
}

bool SystemHost::commit_output() { return output_.commit(); }

void SystemHost::discard_output() { output_.discard(); }

SystemReason SystemHost::output_reason() const {
  const OutputFile::Failure& failure = output_.failure();
  return {.words = describe_system_error(failure.error),
          .place = failure.in_scratch ? output_steps_.scratch_directory() : ""};
}

// A message or a line that cannot be written is dropped: there is nowhere
// else to report it. The exit status still tells a failure from a
// success: what goes with a failure comes with status 1, while --help,
// --version and a --check that found nothing print with status 0.
void SystemHost::print(std::string_view message) { print_message(message); }

void SystemHost::print_error(std::string_view line) { ::print_error(line); }
