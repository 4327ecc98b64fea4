// Files of more than 2 GiB open and grow on 32-bit systems too: 64-bit
// file offsets, chosen before any system header.
#define _FILE_OFFSET_BITS 64

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <string>

#include "platform/file.h"
#include "platform/file_name.h"

namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

int open_file(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// --- Removing the temporary file when a signal ends the process ---

// The signals that end a program run from a terminal, by Ctrl-C, by `kill`
// or by closing the terminal. SIGKILL can't be caught; the unnamed temporary
// is what covers it.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The name the signal handler removes, or null.
std::atomic<const char*> pending_temporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "the signal handler reads it, so it must be lock-free");

extern "C" void remove_temporary_and_end(int signal_number) {
  if (const char* name = pending_temporary.load()) unlink(name);
  // Raised again with the default action, the signal ends the process once
  // the handler returns, so the caller sees it as the cause.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Once a process. A signal the process was started with ignored (nohup)
// stays ignored.
void install_signal_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kEndingSignals) {
    struct sigaction previous;
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_end;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal_number, &action, nullptr);
  }
}

// Holds back the ending signals while a temporary name comes or goes, so
// that the handler never sees a name half made or already renamed.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// --- Where the temporary goes and what it is called ---

// Where the symbolic links of `path` itself lead (links in its directories
// are left to the system): the file to replace, which may not exist yet.
std::string link_target(const std::string& path) {
  std::string resolved = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
    ssize_t length = readlink(resolved.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) break;
    link.resize(static_cast<std::size_t>(length));
    if (link[0] == '/') {
      resolved = link;
    } else {
      resolved = resolved.substr(0, resolved.rfind('/') + 1) + link;
    }
  }
  return resolved;
}

// The directory part of `path`, ending in '/', or empty for the current
// directory.
std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// ".game.dat.chtconv-XXXXXX" beside `target`: hidden, and it says what it
// is. The name is cut to fit a file name's 255 bytes.
std::string temporary_name(const std::string& target) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::string suffix = temporary_name_suffix(static_cast<unsigned long long>(now.tv_nsec),
                                                   static_cast<unsigned long long>(getpid()));
  std::string directory = directory_of(target);
  std::string base = target.substr(directory.size());
  constexpr std::size_t kMaxName = 255;
  base = base.substr(0, kMaxName - 1 - suffix.size());
  return directory + "." + base + suffix;
}

mode_t current_umask() {
  // The program has one thread, so nothing creates a file between the calls.
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Gives the new file the permission bits, owner and group of the file it
// replaces; owner and group only where the process may set them.
bool take_attributes(int fd, const struct stat& existing) {
  if (fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    (void)!fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
  }
  return fchmod(fd, existing.st_mode & 07777) == 0;
}

// In a sticky directory (/tmp) only the owner of a file, of the directory
// or root may rename over it; anyone else writes it in place.
bool may_rename_over(const std::string& target, const struct stat& existing) {
  std::string directory = directory_of(target);
  struct stat info;
  if (stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return false;
  uid_t user = geteuid();
  return (info.st_mode & S_ISVTX) == 0 || user == 0 || user == existing.st_uid ||
         user == info.st_uid;
}

std::string proc_fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

#ifdef O_TMPFILE
// A file without a name in `directory`, or -1. Only where it can be given
// a name later: linkat() through /proc/self/fd needs /proc.
int create_unnamed(const std::string& directory, mode_t mode) {
  int fd = open_file(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY, mode);
  if (fd < 0) return -1;
  struct stat mine, through_proc;
  if (fstat(fd, &mine) != 0 || stat(proc_fd_path(fd).c_str(), &through_proc) != 0 ||
      mine.st_ino != through_proc.st_ino || mine.st_dev != through_proc.st_dev) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  return fd;
}

bool unnamed_unsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}
#endif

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

namespace {

// A file beside `target` to write the new output into, or -1: unnamed where
// the system allows, else under a temporary name, which `temporary` takes.
// It gets the permission bits of the file it replaces, or the usual ones
// of a new file.
int create_beside(const std::string& target, const struct stat* existing, std::string& temporary) {
  int fd = -1;
#ifdef O_TMPFILE
  // O_TMPFILE takes the mode as given on some systems, so the umask is
  // applied here (twice does no harm).
  fd = create_unnamed(directory_of(target),
                      existing ? mode_t{0600} : static_cast<mode_t>(0666 & ~current_umask()));
  if (fd < 0 && !unnamed_unsupported(errno)) return -1;
#endif
  if (fd < 0) {
    install_signal_handlers();
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      std::string name = temporary_name(target);
      SignalsHeld held;
      fd = open_file(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, existing ? 0600 : 0666);
      if (fd >= 0) {
        temporary = std::move(name);
        pending_temporary = temporary.c_str();
      } else if (errno != EEXIST) {
        return -1;
      }
    }
    if (fd < 0) return -1;
  }
  if (existing && !take_attributes(fd, *existing)) {
    ::close(fd);
    if (!temporary.empty()) {
      SignalsHeld held;
      unlink(temporary.c_str());
      pending_temporary = nullptr;
      temporary.clear();
    }
    return -1;
  }
  return fd;
}

// Gives the unnamed file `fd` a temporary name beside `target`. linkat()
// through /proc/self/fd works for any user; AT_EMPTY_PATH would need a
// privilege.
bool name_unnamed(int fd, const std::string& target, std::string& temporary) {
  install_signal_handlers();
  std::string from = proc_fd_path(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_name(target);
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary = std::move(name);
      pending_temporary = temporary.c_str();
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool OutputFile::create(const char* path) {
  discard();
  path_ = path;
  // Opening an existing output for writing, without emptying it, is the
  // test that the user may write it: replacing it by a rename must not get
  // round a permission that opening respects.
  int existing = open_file(path, O_WRONLY | O_NOCTTY);
  if (existing < 0 && errno != ENOENT) return false;
  struct stat info {};
  if (existing >= 0 && fstat(existing, &info) != 0) {
    ::close(existing);
    return false;
  }
  target_ = link_target(path_);
  // Only a regular file is replaced, and only when the name found is the
  // file opened; a device or a FIFO is written as it is.
  bool replace = existing < 0;
  if (existing >= 0 && S_ISREG(info.st_mode)) {
    struct stat found;
    replace = stat(target_.c_str(), &found) == 0 && found.st_dev == info.st_dev &&
              found.st_ino == info.st_ino && may_rename_over(target_, info);
  }
  if (replace) {
    int fd = create_beside(target_, existing >= 0 ? &info : nullptr, temporary_);
    if (fd >= 0) {
      if (existing >= 0) ::close(existing);
      handle_ = fd;
      kind_ = temporary_.empty() ? Kind::kSelfRemoving : Kind::kNamed;
      output_was_missing_ = existing < 0;
      done_ = false;
      return true;
    }
  }
  // In place, as before: also where the directory takes no new file but
  // the output may be written.
  if (existing < 0) {
    existing = open_file(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0666);
    if (existing < 0) return false;
  } else if (S_ISREG(info.st_mode) && ftruncate(existing, 0) != 0) {
    ::close(existing);
    return false;
  }
  handle_ = existing;
  kind_ = Kind::kInPlace;
  done_ = false;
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
  // A file without a name stays open: commit() names it through its
  // descriptor.
  if (handle_ < 0 || kind_ == Kind::kSelfRemoving) return true;
  int result = ::close(fd_of(handle_));
  handle_ = -1;
  return result == 0;
}

bool OutputFile::commit() {
  if (done_) return false;
  if (kind_ == Kind::kInPlace) {
    done_ = true;
    return true;
  }
#ifdef O_TMPFILE
  // Where there was no file to replace, the new one takes the output's name
  // in one step: no temporary name for a signal to leave behind, nor the
  // signals to hold for one. A file that has appeared under the name since
  // is replaced like any other.
  if (kind_ == Kind::kSelfRemoving && output_was_missing_) {
    const int fd = fd_of(handle_);
    if (linkat(AT_FDCWD, proc_fd_path(fd).c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
      handle_ = -1;
      done_ = true;
      if (::close(fd) == 0) return true;
      unlink(target_.c_str());  // not left behind as if it were whole
      return false;
    }
    if (errno != EEXIST) return false;
  }
#endif
  // With the ending signals held, the file is under its temporary name only
  // for the moment between link and rename, and the handler never races
  // the rename.
  SignalsHeld held;
  if (kind_ == Kind::kSelfRemoving) {
    if (!name_unnamed(fd_of(handle_), target_, temporary_)) return false;
    kind_ = Kind::kNamed;
    int result = ::close(fd_of(handle_));
    handle_ = -1;
    if (result != 0) return false;
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  pending_temporary = nullptr;
  temporary_.clear();
  done_ = true;
  return true;
}

void OutputFile::discard() {
  if (done_) return;
  done_ = true;
  if (handle_ >= 0) ::close(fd_of(handle_));
  handle_ = -1;
  if (kind_ == Kind::kInPlace) {
    unlink(path_.c_str());  // as before: a partial output is not left behind
  } else if (!temporary_.empty()) {
    SignalsHeld held;
    unlink(temporary_.c_str());
    pending_temporary = nullptr;
    temporary_.clear();
  }
}
