#include "program_test.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The user "nobody" on Debian.
constexpr uid_t kUnprivilegedId = 65534;

// Exit statuses the child uses when it cannot run the program as asked;
// the program itself only ever exits with 0 or 1.
constexpr int kCannotDropPrivileges = 125;
constexpr int kProgramOutOfReach = 126;
constexpr int kCannotLimitAddressSpace = 124;

bool is_qemu(const std::string& runner) {
  return fs::path(runner).filename().string().starts_with("qemu-");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace

const Target& target() {
  static const Target target = [] {
    auto env = [](const char* name) {
      const char* value = std::getenv(name);
      return std::string(value ? value : "");
    };
    Target t{env("CHTCONV_TEST_RUNNER"), env("CHTCONV_TEST_PROGRAM"),
             env("CHTCONV_TEST_WINDOWS") == "1"};
    if (t.program.empty()) t.program = CHTCONV_PROGRAM;
    return t;
  }();
  return target;
}

std::string message(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\n' && target().windows) result += '\r';
    result += c;
  }
  return result;
}

std::string program_errors(const Outcome& outcome) {
  std::string lines;
  std::istringstream errors(outcome.errors);
  for (std::string line; std::getline(errors, line);) {
    if (line.starts_with("chtconv: ")) lines += line + "\n";
  }
  return lines;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ProgramTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "chtconv-e2e-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void ProgramTest::TearDown() {
  if (HasFailure() && !runs_.empty()) std::cout << "The program's runs in this test:\n" << runs_;
  fs::remove_all(dir_);
}

bool ProgramTest::exists(const fs::path& name) const {
  return fs::symlink_status(path(name)).type() != fs::file_type::not_found;
}

std::vector<std::string> ProgramTest::listing(const fs::path& name) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path(name))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ProgramTest::listing_without(std::string_view prefix) const {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    std::vector<std::string> names = listing();
    bool settled = std::none_of(names.begin(), names.end(),
                                [&](const std::string& name) { return name.starts_with(prefix); });
    if (settled || !target().windows || std::chrono::steady_clock::now() > give_up) return names;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string ProgramTest::windows_dir() const {
  std::string result = "Z:" + dir_.string();
  for (char& c : result) {
    if (c == '/') c = '\\';
  }
  return result;
}

Outcome ProgramTest::run(std::vector<std::string> args, RunOptions options) {
  if (options.address_space_limit != RLIM_INFINITY && kAddressSanitizer) {
    Outcome skipped;
    skipped.not_run = "AddressSanitizer needs more address space than any limit a test sets";
    return skipped;
  }
  int out[2], err[2];
  if (pipe(out) != 0) {
    ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
    return {};
  }
  if (pipe(err) != 0) {
    ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return {};
  }
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed: " << std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return {};
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(options.errors_to_output ? out[1] : err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(dir_.c_str()) != 0) _exit(127);
    // The program starts with the usual signal actions, whatever the test
    // runner was started with.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
    if (options.file_size_limit != RLIM_INFINITY) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.address_space_limit != RLIM_INFINITY) {
      if (target().runner.empty()) {
        rlimit limit{options.address_space_limit, options.address_space_limit};
        setrlimit(RLIMIT_AS, &limit);
      } else if (is_qemu(target().runner)) {
        // qemu takes more address space than the program it runs (for a
        // 32-bit one it reserves all 4 GiB up front), so the limit is on
        // the emulated address space instead.
        setenv("QEMU_RESERVED_VA", std::to_string(options.address_space_limit).c_str(), 1);
      } else {
        _exit(kCannotLimitAddressSpace);
      }
    }
    if (options.unprivileged && geteuid() == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
          setuid(kUnprivilegedId) != 0) {
        _exit(kCannotDropPrivileges);
      }
    }
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    std::string runner = target().runner;
    std::string program = target().program;
    if (access(program.c_str(), X_OK) != 0) _exit(kProgramOutOfReach);
    std::vector<char*> argv;
    if (!runner.empty()) argv.push_back(runner.data());
    argv.push_back(program.data());
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (options.signal != 0) {
    auto named = [&] {
      for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().filename().string().starts_with(options.signal_once_named)) return true;
      }
      return false;
    };
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!options.signal_once_named.empty() && !named() &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(options.signal_after);
    kill(pid, options.signal);
  }
  Outcome result;
  // Both pipes at once: a child that fills one while the test waits on the
  // other would never finish.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.output, &result.errors};
  int open_pipes = 2;
  while (open_pipes > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  if (result.status == kCannotDropPrivileges) {
    result.not_run = "this machine does not let the test switch to an unprivileged user";
  } else if (result.status == kCannotLimitAddressSpace) {
    result.not_run = "the runner " + target().runner + " takes no limit of the address space";
  } else if (result.status == kProgramOutOfReach) {
    result.not_run = "the program is out of reach of an unprivileged user";
  }

  runs_ += "run:";
  for (const auto& [name, value] : options.environment) runs_ += " " + name + "=" + value;
  for (const std::string& arg : args) runs_ += " " + arg.substr(0, 200);
  runs_ += "\n  status " + std::to_string(result.status) + ", " +
           std::to_string(result.output.size()) + " bytes on standard output, ";
  runs_ += result.errors.empty() ? "nothing on standard error\n"
                                 : "on standard error:\n" + result.errors +
                                       (result.errors.back() == '\n' ? "" : "\n");
  return result;
}
