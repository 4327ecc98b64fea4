#ifndef CHTCONV_TESTS_PROGRAM_TEST_H_
#define CHTCONV_TESTS_PROGRAM_TEST_H_

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Runs the built program as a process in a scratch directory of its own.

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

struct Outcome {
  int status = -1;     // exit status, or minus the signal that ended the process
  std::string output;  // what it printed on standard output
  std::string not_run;  // why the program could not be run as asked, if it wasn't
};

struct RunOptions {
  // Writes past this many bytes fail instead of killing the process.
  rlim_t file_size_limit = RLIM_INFINITY;
  // Run as an ordinary user, so that file permissions hold even for root.
  bool unprivileged = false;
};

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Outcome run(std::vector<std::string> args, RunOptions options = {});

  std::filesystem::path path(const std::filesystem::path& name) const { return dir_ / name; }
  bool exists(const std::filesystem::path& name) const;

  std::filesystem::path dir_;
};

#endif  // CHTCONV_TESTS_PROGRAM_TEST_H_
