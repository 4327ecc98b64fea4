#ifndef CHTCONV_PLATFORM_HANDLE_POSIX_H_
#define CHTCONV_PLATFORM_HANDLE_POSIX_H_

// What the POSIX files of this folder share: their handles as descriptors,
// and opening that goes on through signals. Included after the including
// file has chosen 64-bit file offsets.

#include <errno.h>
#include <fcntl.h>

#include <cstdint>

// The platform headers hold a descriptor in an integer wide enough for a
// Windows HANDLE too.
inline int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// open(), tried again when a signal interrupts it; the descriptor is never
// passed on to another program.
inline int open_file(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

#endif  // CHTCONV_PLATFORM_HANDLE_POSIX_H_
