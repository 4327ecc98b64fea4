#ifndef CHTCONV_PLATFORM_SYSTEM_ERROR_H_
#define CHTCONV_PLATFORM_SYSTEM_ERROR_H_

#include <cstdint>
#include <string>

// Why a system call failed, as the system said: errno on POSIX,
// GetLastError() on Windows; 0 when no call failed or the system gave no
// reason. An integer on every system, so that this header needs no system
// header.
struct SystemError {
  std::uint32_t code = 0;
};

// The error of the call that has just failed. Read it before any other
// call, which may change it, and keep it: the reason given for a failure is
// the failing call's own.
SystemError last_system_error();

// The system's words for `error`, in UTF-8 and as Unix tools print them
// after a file's name ("No such file or directory"): one line, no final
// period. Empty for no error.
std::string describe_system_error(SystemError error);

#endif  // CHTCONV_PLATFORM_SYSTEM_ERROR_H_
