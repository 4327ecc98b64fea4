#include "system_host.h"

#include "platform/console.h"

ByteSource* SystemHost::open_input(const char* path) {
  return input_.open(path) ? &input_ : nullptr;
}

bool SystemHost::is_input(const char* path) const { return input_.is_same_file(path); }

void SystemHost::close_input() { input_.close(); }

ByteSink* SystemHost::create_output(const char* path) {
  return output_.create(path) ? &output_ : nullptr;
}

bool SystemHost::commit_output() { return output_.commit(); }

void SystemHost::discard_output() { output_.discard(); }

// A message that cannot be written is dropped: there is nowhere else to
// report it, and every message comes with exit status 1, which still tells
// of the failure.
void SystemHost::print(std::string_view message) { print_message(message); }
