#ifndef CHTCONV_TESTS_PROGRAM_TEST_H_
#define CHTCONV_TESTS_PROGRAM_TEST_H_

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Runs the built program as a process in a scratch directory of its own.
//
// By default the program built beside the tests runs directly. To test
// another build, such as the Windows program under wine, set
//   CHTCONV_TEST_PROGRAM  the program to run,
//   CHTCONV_TEST_RUNNER   a program that runs it (optional), and
//   CHTCONV_TEST_WINDOWS  to 1 when it is a Windows program: its console
//                         messages then end in CR LF, cases that need POSIX
//                         devices or users skip, and the Windows cases run.

struct Target {
  std::string runner;  // empty: the program runs directly
  std::string program;
  bool windows = false;
};

const Target& target();

// A console message as the program under test prints it: standard output is
// in text mode, which on Windows writes every LF as CR LF.
std::string message(std::string_view text);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

struct Outcome {
  int status = -1;     // exit status, or minus the signal that ended the process
  std::string output;  // what it printed on standard output
  // What it printed on standard error: the program's reasons for a failure
  // ("chtconv: FILE: reason"), and also a runner's own messages (wine's)
  // and a sanitizer's reports.
  std::string errors;
  std::string not_run;  // why the program could not be run as asked, if it wasn't
};

// The lines the program itself wrote on standard error, those that start
// "chtconv: ", without what a runner adds there (wine's messages).
std::string program_errors(const Outcome& outcome);

struct RunOptions {
  // Writes past this many bytes fail instead of killing the process.
  rlim_t file_size_limit = RLIM_INFINITY;
  // The address space the program may take, in bytes, so that allocations
  // past it fail. Under qemu it is the size of the emulated address space,
  // which holds the program itself too. Not for runners of other kinds nor
  // for programs under AddressSanitizer, whose shadow memory is larger.
  rlim_t address_space_limit = RLIM_INFINITY;
  // Run as an ordinary user, so that file permissions hold even for root.
  bool unprivileged = false;
  // Environment variables set for the process, as name and value.
  std::vector<std::pair<std::string, std::string>> environment = {};
  // Standard error goes where standard output goes, to `output`.
  bool errors_to_output = false;
  // A signal sent to the process (0: none) this long after it started, or
  // after a file whose name starts with `signal_once_named` has appeared in
  // the scratch directory (waiting at most ten seconds for it).
  int signal = 0;
  std::chrono::microseconds signal_after{0};
  std::string signal_once_named = "";
};

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Outcome run(std::vector<std::string> args, RunOptions options = {});

  std::filesystem::path path(const std::filesystem::path& name) const { return dir_ / name; }
  bool exists(const std::filesystem::path& name) const;
  // The names in a directory of the scratch directory, sorted.
  std::vector<std::string> listing(const std::filesystem::path& name = ".") const;
  // The same once the files that a Windows program left to be deleted on
  // close are gone: the system deletes them when it closes the handles of
  // the ended process, which under wine the wine server does a moment
  // later. Waits at most two seconds for names that start with `prefix`.
  std::vector<std::string> listing_without(std::string_view prefix) const;
  // The scratch directory as a Windows path: wine maps drive Z: to "/".
  std::string windows_dir() const;

  std::filesystem::path dir_;

 private:
  // Every run of the current test as its command line, status and standard
  // error, printed when the test fails: a failure under a runner may come
  // from the runner, whose messages the checks never look at.
  std::string runs_;
};

#endif  // CHTCONV_TESTS_PROGRAM_TEST_H_
