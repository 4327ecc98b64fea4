// Files of more than 2 GiB open on 32-bit systems too: 64-bit file
// offsets, chosen before any system header.
#define _FILE_OFFSET_BITS 64

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/file.h"
#include "platform/handle_posix.h"
#include "platform/system_error.h"

bool InputFile::open(const char* path) {
  close();
  error_ = {};
  const int fd = open_file(path, O_RDONLY);
  if (fd < 0) {
    error_ = last_system_error();
    return false;
  }
  struct stat info;
  const bool stated = fstat(fd, &info) == 0;
  if (!stated || S_ISDIR(info.st_mode)) {
    // A directory opens for reading, but only its reads would fail.
    error_ = stated ? SystemError{EISDIR} : last_system_error();
    ::close(fd);
    return false;
  }
  handle_ = fd;
  expected_size_.reset();
  if (S_ISREG(info.st_mode) && info.st_size >= 0) {
    expected_size_ = static_cast<std::uint64_t>(info.st_size);
  }
  return true;
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
  if (size > SSIZE_MAX) size = SSIZE_MAX;
  ssize_t count;
  do {
    count = ::read(fd_of(handle_), buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) error_ = last_system_error();
  return count;
}

bool InputFile::is_same_file(const char* path) const {
  struct stat mine, other;
  return fstat(fd_of(handle_), &mine) == 0 && stat(path, &other) == 0 &&
         mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

void InputFile::close() {
  if (handle_ < 0) return;
  ::close(fd_of(handle_));  // nothing was written, so nothing can be lost
  handle_ = -1;
}
