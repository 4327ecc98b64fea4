#include "platform/command_line.h"

Switch switch_of(std::string_view argument) {
  if (argument == "--help") return Switch::kHelp;
  if (argument == "--version") return Switch::kVersion;
  if (argument == "--check") return Switch::kCheck;
  return Switch::kNone;
}

std::string_view help_switches() { return "--help"; }
