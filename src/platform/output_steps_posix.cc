// Files of more than 2 GiB are written on 32-bit systems too: 64-bit file
// offsets, chosen before any system header.
#define _FILE_OFFSET_BITS 64

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <string>

#include "platform/file_name.h"
#include "platform/handle_posix.h"
#include "platform/output_steps.h"
#include "platform/system_error.h"

namespace {

// --- Removing the temporary file when a signal ends the process ---

// The signals that end a program run from a terminal, by Ctrl-C, by `kill`
// or by closing the terminal. SIGKILL can't be caught; the unnamed temporary
// is what covers it.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The name the signal handler removes, or null; it points into
// pending_storage.
std::atomic<const char*> pending_temporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "the signal handler reads it, so it must be lock-free");
std::string pending_storage;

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

// Makes `name` the one the signal handler removes. Called with the signals
// held.
void set_pending_temporary(const std::string& name) {
  pending_storage = name;
  pending_temporary = pending_storage.c_str();
}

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
      resolved.erase(resolved.rfind('/') + 1);  // npos + 1: no directory part
      resolved += link;
    }
  }
  return resolved;
}

// The directory part of `path`, ending in '/', or empty for the current
// directory.
std::string directory_of(const std::string& path) { return path.substr(0, file_name_start(path)); }

// A name for a new file beside `target` (see file_name.h), another at each
// call.
std::string next_temporary_name(const std::string& target) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return temporary_name(target, static_cast<unsigned long long>(now.tv_nsec),
                        static_cast<unsigned long long>(getpid()));
}

mode_t current_umask() {
  // The program has one thread, so nothing creates a file between the calls.
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Gives the new file the permission bits, owner and group of the file it
// replaces; owner and group only where the process may set them.
bool take_attributes(int fd, const FoundOutput& existing) {
  if (fchown(fd, existing.owner, existing.group) != 0) {
    (void)!fchown(fd, static_cast<uid_t>(-1), existing.group);
  }
  return fchmod(fd, existing.mode) == 0;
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

// Gives the unnamed file `fd` a temporary name beside `target`, which `name`
// takes. linkat() through /proc/self/fd works for any user; AT_EMPTY_PATH
// would need a privilege. Called with the signals held.
bool name_unnamed(int fd, const std::string& target, std::string& name) {
  install_signal_handlers();
  std::string from = proc_fd_path(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = next_temporary_name(target);
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      name = std::move(candidate);
      set_pending_temporary(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool SystemOutputSteps::look(const std::string& path, FoundOutput& found) {
  int fd = open_file(path.c_str(), O_WRONLY | O_NOCTTY);
  if (fd < 0 && errno != ENOENT) return failed_with(last_system_error());
  struct stat info {};
  if (fd >= 0 && fstat(fd, &info) != 0) {
    const SystemError error = last_system_error();
    ::close(fd);
    return failed_with(error);
  }
  if (fd >= 0 && !S_ISREG(info.st_mode)) {
    found.kind = FoundOutput::Kind::kOther;
    found.handle = fd;
    found.target = path;
    return true;
  }
  found.target = link_target(path);
  if (fd < 0) {
    found.kind = FoundOutput::Kind::kMissing;
    return true;
  }
  found.kind = FoundOutput::Kind::kFile;
  found.handle = fd;
  found.mode = info.st_mode & 07777;
  found.owner = info.st_uid;
  found.group = info.st_gid;
  // Only when the name found is the file opened.
  struct stat named;
  found.may_rename_over = stat(found.target.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
                          named.st_ino == info.st_ino && may_rename_over(found.target, info);
  return true;
}

// Unnamed where the system allows, else under a temporary name.
bool SystemOutputSteps::create_beside(const FoundOutput& found, NewFile& file) {
  const bool existing = found.kind == FoundOutput::Kind::kFile;
  int fd = -1;
#ifdef O_TMPFILE
  // O_TMPFILE takes the mode as given on some systems, so the umask is
  // applied here (twice does no harm).
  fd = create_unnamed(directory_of(found.target),
                      existing ? mode_t{0600} : static_cast<mode_t>(0666 & ~current_umask()));
  if (fd < 0 && !unnamed_unsupported(errno)) return failed_with(last_system_error());
#endif
  std::string name;
  if (fd < 0) {
    install_signal_handlers();
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      std::string candidate = next_temporary_name(found.target);
      SignalsHeld held;
      fd = open_file(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY,
                     existing ? 0600 : 0666);
      if (fd >= 0) {
        name = std::move(candidate);
        set_pending_temporary(name);
      } else if (errno != EEXIST) {
        return failed_with(last_system_error());
      }
    }
    if (fd < 0) return failed_with({EEXIST});  // every name tried was taken
  }
  if (existing && !take_attributes(fd, found)) {
    const SystemError error = last_system_error();
    ::close(fd);
    if (!name.empty()) remove(name);
    return failed_with(error);
  }
  file.handle = fd;
  file.vanishes_on_close = name.empty();
  file.name = std::move(name);
  return true;
}

FileHandle SystemOutputSteps::create_exclusive(const std::string& path) {
  const int fd = open_file(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
  if (fd < 0) failed_with(last_system_error());
  return fd;
}

// In $TMPDIR or /tmp: unnamed where the system allows, else made under a
// name that is removed at once, with the ending signals held meanwhile so
// that none leaves it behind.
FileHandle SystemOutputSteps::create_scratch() {
  const std::string directory = scratch_directory();
#ifdef O_TMPFILE
  int fd = open_file(directory.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = directory + "/chtconv-XXXXXX";
  SignalsHeld held;
  int named = mkostemp(name.data(), O_CLOEXEC);
  if (named < 0) {
    failed_with(last_system_error());
    return kNoFile;
  }
  unlink(name.c_str());
  return named;
}

std::string SystemOutputSteps::scratch_directory() const {
  const char* directory = getenv("TMPDIR");
  return directory == nullptr || *directory == '\0' ? "/tmp" : directory;
}

bool SystemOutputSteps::make_permanent(NewFile& file, const std::string& target,
                                       bool name_was_free) {
#ifdef O_TMPFILE
  // Where there was no file to replace, the new one takes the output's name
  // in one step: no temporary name for a signal to leave behind, nor the
  // signals to hold for one. A file that has appeared under the name since
  // is replaced like any other.
  if (file.vanishes_on_close && name_was_free) {
    const int fd = fd_of(file.handle);
    if (linkat(AT_FDCWD, proc_fd_path(fd).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
      file.handle = kNoFile;
      if (::close(fd) == 0) return true;
      const SystemError error = last_system_error();
      file.name = target;  // made by this run, and not to be left as if it were whole
      return failed_with(error);
    }
    if (errno != EEXIST) return failed_with(last_system_error());
  }
#endif
  // With the ending signals held, the file is under its temporary name only
  // for the moment between link and rename, and the handler never races
  // the rename.
  SignalsHeld held;
  if (file.vanishes_on_close) {
    if (!name_unnamed(fd_of(file.handle), target, file.name)) {
      return failed_with(last_system_error());
    }
    file.vanishes_on_close = false;
    const int fd = fd_of(file.handle);
    file.handle = kNoFile;
    if (::close(fd) != 0) return failed_with(last_system_error());
  }
  if (rename(file.name.c_str(), target.c_str()) != 0) return failed_with(last_system_error());
  pending_temporary = nullptr;
  file.name.clear();
  return true;
}

void SystemOutputSteps::remove(const std::string& name) {
  if (pending_temporary.load() != nullptr && name == pending_storage) {
    SignalsHeld held;
    unlink(name.c_str());
    pending_temporary = nullptr;
    return;
  }
  unlink(name.c_str());
}

bool SystemOutputSteps::write(FileHandle handle, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t count = ::write(fd_of(handle), data, size > SSIZE_MAX ? SSIZE_MAX : size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failed_with(last_system_error());
    // A write of no bytes would make the loop spin for ever: it fails too,
    // though the system gave no error.
    if (count == 0) return failed_with({});
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

std::ptrdiff_t SystemOutputSteps::read(FileHandle handle, std::uint64_t offset, char* buffer,
                                       std::size_t size) {
  if (size > SSIZE_MAX) size = SSIZE_MAX;
  ssize_t count;
  do {
    count = pread(fd_of(handle), buffer, size, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  if (count < 0) failed_with(last_system_error());
  return count;
}

bool SystemOutputSteps::truncate(FileHandle handle) {
  return ftruncate(fd_of(handle), 0) == 0 || failed_with(last_system_error());
}

bool SystemOutputSteps::close(FileHandle handle) {
  return ::close(fd_of(handle)) == 0 || failed_with(last_system_error());
}
