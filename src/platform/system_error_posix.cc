#include <errno.h>

#include <cstring>

#include "platform/system_error.h"

SystemError last_system_error() { return {static_cast<std::uint32_t>(errno)}; }

// The program never sets a locale, so the words are the C library's own,
// in English.
std::string describe_system_error(SystemError error) {
  if (error.code == 0) return "";
  return std::strerror(static_cast<int>(error.code));
}
