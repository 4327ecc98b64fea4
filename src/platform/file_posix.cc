#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/file.h"

namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

bool InputFile::open(const char* path) {
  close();
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
  if (size > SSIZE_MAX) size = SSIZE_MAX;
  ssize_t count;
  do {
    count = ::read(fd_of(handle_), buffer, size);
  } while (count < 0 && errno == EINTR);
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

bool OutputFile::create(const char* path) {
  close();
  int fd;
  do {
    fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool OutputFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t count = ::write(fd_of(handle_), data, size > SSIZE_MAX ? SSIZE_MAX : size);
    if (count < 0 && errno == EINTR) continue;
    // A write of no bytes would make the loop spin for ever: it fails too.
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool OutputFile::close() {
  if (handle_ < 0) return true;
  int result = ::close(fd_of(handle_));
  handle_ = -1;
  return result == 0;
}

bool remove_file(const char* path) { return unlink(path) == 0; }
