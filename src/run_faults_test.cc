// Fails every I/O operation of a conversion in turn, through a host whose
// files live in memory, and checks that each failure is reported, with the
// system's reason for it on standard error, and leaves the files as they
// were: a previous output whole, no new file.

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "converter.h"
#include "support/command_line_cases.h"

namespace {

// Which operation of a run fails: the creation of the output, the nth read
// or write (counting from 1; 0 for none), the close of the output or
// putting it in place. Memory runs out at the nth read as it would when the
// input's buffer grows there. A write may fail on the scratch file, in the
// temporary directory, through which an output is written in place.
struct Faults {
  bool create = false;
  int read = 0;
  int write = 0;
  bool write_in_scratch = false;
  bool close = false;
  bool commit = false;
  int out_of_memory = 0;
};

// The words a system might give for each failure, each its own, so that a
// reason shows which failure it came from.
const char kMissing[] = "No such file or directory";
const char kReadFault[] = "Input/output error";
const char kCreateFault[] = "Permission denied";
const char kWriteFault[] = "No space left on device";
const char kCloseFault[] = "Disk quota exceeded";
const char kCommitFault[] = "Operation not permitted";
const char kScratchDirectory[] = "/tmp";

// A file system in memory that counts the reads and writes of a run and
// fails the ones it is told to, each with its reason. The output is written
// under a temporary name and renamed over the output name when committed.
class FaultyHost : public Host, ByteSource, ByteSink {
 public:
  // Short reads, so that the input takes several.
  static constexpr std::size_t kMaxRead = std::size_t{64} * 1024;

  explicit FaultyHost(Faults faults) : faults_(faults) {}

  std::map<std::string, std::string> files;
  std::string messages;  // standard output
  std::string errors;    // standard error
  int reads = 0;
  int writes = 0;

  ByteSource* open_input(const char* path) override {
    auto file = files.find(path);
    if (file == files.end()) {
      input_reason_ = {kMissing, ""};
      return nullptr;
    }
    input_.emplace(file->second, kMaxRead);
    input_path_ = path;
    return this;
  }
  bool is_input(const char* path) const override { return path == input_path_; }
  void close_input() override { input_.reset(); }
  SystemReason input_reason() const override { return input_reason_; }
  ByteSink* create_output(const char* path) override {
    if (faults_.create) {
      output_reason_ = {kCreateFault, ""};
      return nullptr;
    }
    output_path_ = path;
    temporary_path_ = "." + output_path_ + ".new";
    output_ = &files[temporary_path_];
    return this;
  }
  bool commit_output() override {
    if (faults_.commit) {
      output_reason_ = {kCommitFault, ""};
      return false;
    }
    files[output_path_] = std::move(files.at(temporary_path_));
    files.erase(temporary_path_);
    return true;
  }
  void discard_output() override { files.erase(temporary_path_); }
  SystemReason output_reason() const override { return output_reason_; }
  void print(std::string_view message) override { messages += message; }
  void print_error(std::string_view line) override { errors += line; }

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    if (++reads == faults_.read) {
      input_reason_ = {kReadFault, ""};
      return -1;
    }
    if (reads == faults_.out_of_memory) throw std::bad_alloc();
    return input_->read(buffer, size);
  }
  bool write(const char* data, std::size_t size) override {
    if (++writes == faults_.write) {
      output_->append(data, size / 2);  // as a disk that filled up midway
      output_reason_ = {kWriteFault, faults_.write_in_scratch ? kScratchDirectory : ""};
      return false;
    }
    output_->append(data, size);
    return true;
  }
  bool close() override {
    if (faults_.close) output_reason_ = {kCloseFault, ""};
    return !faults_.close;
  }

 private:
  Faults faults_;
  std::optional<MemorySource> input_;
  std::string input_path_;
  std::string output_path_;
  std::string temporary_path_;
  std::string* output_ = nullptr;
  SystemReason input_reason_;
  SystemReason output_reason_;
};

// Several blocks of input and of output, with every kind of entry and a name
// longer than the output buffer, which is written past it.
std::string multi_record_input() {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += "FF0100:0005\t- Infinite lives\r\nNOTA-CODE\t- Player\r\n";
    text += "FF0200:0001\t\\_ Level select\r\nFF0202:0001\t/ - Level select\r\n";
    text += "FF0300:00FF\t|\\ Weapons\r\nFF0302:0001\t| |- x Laser\r\n";
    text += "FF0304:0002\t| |_\r\nFF0306:0003\t| | y Bomb\r\nFF0308:0004\t|/\r\n";
  }
  text += "FF0400:0001\t- " + std::string(std::size_t{300} * 1024, 'n') + "\r\n";
  return text;
}

const std::string kInputPath = "cheats/game.pat";
const std::string kOutputPath = "game.dat";

// The line on standard error that gives `words` as the reason of a failure
// of `file`.
std::string reason(const std::string& file, const std::string& words) {
  return "chtconv: " + file + ": " + words + "\n";
}
// The cheat file as a reason names it: in the current directory.
const std::string kOutputShown = "./" + kOutputPath;

struct Outcome {
  int status;
  FaultyHost host;
};

using Files = std::map<std::string, std::string>;

// A run on `files`, which hold the input.
Outcome convert_with(const Files& files, Faults faults) {
  Outcome outcome{0, FaultyHost(faults)};
  outcome.host.files = files;
  std::string arg0 = "chtconv", arg1 = kInputPath;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  outcome.status = run(2, argv, outcome.host);
  return outcome;
}

// A run of --check on `files`, which hold the input.
Outcome check_with(const Files& files, Faults faults) {
  Outcome outcome{0, FaultyHost(faults)};
  outcome.host.files = files;
  std::string arg0 = "chtconv", arg1 = "--check", arg2 = kInputPath;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  outcome.status = run(3, argv, outcome.host);
  return outcome;
}

class RunFaultsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    input_ = new std::string(multi_record_input());
    Outcome clean = convert_with({{kInputPath, *input_}}, {});
    ASSERT_EQ(clean.status, 0);
    ASSERT_EQ(clean.host.messages, "");
    ASSERT_EQ(clean.host.errors, "");
    MemorySource source(*input_);
    MemorySink expected;
    ASSERT_EQ(convert(source, expected), ConvertResult::kDone);
    ASSERT_EQ(clean.host.files[kOutputPath], expected.bytes());
    expected_ = new std::string(expected.bytes());
    reads_ = clean.host.reads;
    writes_ = clean.host.writes;
    // The loops below mean something only when the run takes several of each.
    ASSERT_GT(reads_, 3);
    ASSERT_GT(writes_, 3);
  }
  static void TearDownTestSuite() {
    delete input_;
    delete expected_;
  }

  // Runs with `faults`, once without an output and once with a previous
  // one, and expects status 1, the message, the reason on standard error
  // and the files as they were before the run: no partial output, the
  // previous one whole, no other file.
  static void expect_failure(Faults faults, const std::string& message,
                             const std::string& reason_line) {
    const Files before[] = {{{kInputPath, *input_}},
                            {{kInputPath, *input_}, {kOutputPath, "previous cheat file"}}};
    for (const Files& files : before) {
      SCOPED_TRACE(files.size() == 1 ? "no previous output" : "a previous output");
      Outcome outcome = convert_with(files, faults);
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.host.messages, message);
      EXPECT_EQ(outcome.host.errors, reason_line);
      EXPECT_TRUE(outcome.host.files == files);
    }
  }

  static std::string* input_;
  static std::string* expected_;
  static int reads_;
  static int writes_;
};

std::string* RunFaultsTest::input_ = nullptr;
std::string* RunFaultsTest::expected_ = nullptr;
int RunFaultsTest::reads_ = 0;
int RunFaultsTest::writes_ = 0;

// The last write is the final flush.
TEST_F(RunFaultsTest, EveryFailedWriteIsReported) {
  for (int n = 1; n <= writes_; ++n) {
    SCOPED_TRACE(testing::Message() << "write " << n << " of " << writes_);
    expect_failure({.write = n}, "Error writing cheat file\n", reason(kOutputShown, kWriteFault));
  }
}

// The last read is the one that finds the end of the input.
TEST_F(RunFaultsTest, EveryFailedReadIsReported) {
  for (int n = 1; n <= reads_; ++n) {
    SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads_);
    expect_failure({.read = n}, "Error reading " + kInputPath + "\n",
                   reason(kInputPath, kReadFault));
  }
}

// Each with its own reason; a write that fails on the scratch file names
// the directory it is in instead of the cheat file.
TEST_F(RunFaultsTest, AFailedCreateCloseOrCommitIsReported) {
  const std::string message = "Error writing cheat file\n";
  expect_failure({.create = true}, "Error creating cheat file\n",
                 reason(kOutputShown, kCreateFault));
  expect_failure({.close = true}, message, reason(kOutputShown, kCloseFault));
  expect_failure({.write = writes_, .close = true}, message, reason(kOutputShown, kWriteFault));
  expect_failure({.commit = true}, message, reason(kOutputShown, kCommitFault));
  expect_failure({.write = 1, .write_in_scratch = true}, message,
                 reason(kScratchDirectory, kWriteFault));
}

// A failed write ends the conversion: the reads after it are never made,
// so none of them fails or runs out of memory, and the write's failure is
// the one reported. (The first write, of the first full buffer, comes long
// before the last read.)
TEST_F(RunFaultsTest, AFailedWriteIsReportedWhereALaterReadWouldFail) {
  const std::string message = "Error writing cheat file\n";
  expect_failure({.read = reads_, .write = 1}, message, reason(kOutputShown, kWriteFault));
  expect_failure({.write = 1, .out_of_memory = reads_}, message, reason(kOutputShown, kWriteFault));
}

// Running out of memory at any point of the input fails it as a read.
TEST_F(RunFaultsTest, RunningOutOfMemoryIsReportedAsAFailedRead) {
  for (int n = 1; n <= reads_; ++n) {
    SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads_);
    expect_failure({.out_of_memory = n}, "Error reading " + kInputPath + ": out of memory\n", "");
  }
}

// --check reads as a conversion does: a failed read, or memory running out,
// is reported as there, with the same reason, instead of the summary, and
// no file is touched.
TEST_F(RunFaultsTest, ACheckReportsAFailedReadAndWritesNothing) {
  const Files files = {{kInputPath, *input_}};
  Outcome clean = check_with(files, {});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.host.messages, kInputPath + ": 6001 cheats, 0 findings\n");
  EXPECT_EQ(clean.host.errors, "");
  EXPECT_TRUE(clean.host.files == files);
  struct Case {
    Faults faults;
    std::string message;
    std::string reason_line;
  };
  for (int n = 1; n <= reads_; ++n) {
    SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads_);
    const Case cases[] = {
        {{.read = n}, "Error reading " + kInputPath + "\n", reason(kInputPath, kReadFault)},
        {{.out_of_memory = n}, "Error reading " + kInputPath + ": out of memory\n", ""},
    };
    for (const Case& c : cases) {
      Outcome outcome = check_with(files, c.faults);
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.host.messages, c.message);
      EXPECT_EQ(outcome.host.errors, c.reason_line);
      EXPECT_TRUE(outcome.host.files == files);
    }
  }
}

// A run on the command line `args`, after the program's name.
int run_with(const std::vector<std::string>& args, FaultyHost& host) {
  std::vector<std::string> strings = {"chtconv"};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(strings.size() + 1);
  for (std::string& string : strings) argv.push_back(string.data());
  argv.push_back(nullptr);
  return run(static_cast<int>(strings.size()), argv.data(), host);
}

// --check with several lists checks each in the order given, as it would
// be checked alone, whatever became of the lists before it, then gives the
// totals: the sums of the summary lines, and the lists that could not be
// opened or read. Status 0 only when every list was read and none has a
// finding.
TEST(RunCheckCollectionTest, ChecksEveryListThenGivesTheTotals) {
  const Files files = {{"a.pat", command_line_cases::kList},
                       {"b.pat", command_line_cases::kCodeOnlyList},
                       {"c.pat", command_line_cases::kList}};
  // The reads of one small list: a read fails in the second list at the
  // read after them.
  FaultyHost one({});
  one.files = files;
  ASSERT_EQ(run_with({"--check", "a.pat"}, one), 0);
  const int reads_of_one = one.reads;

  const std::string clean_a = "a.pat: 1 cheat, 0 findings\n";
  const std::string clean_c = "c.pat: 1 cheat, 0 findings\n";
  const std::string found_b =
      "b.pat:1:12: cheat has no name of its own: the line holds only a code, and the cheat takes "
      "the name before it [code-only]\nb.pat: 1 cheat, 1 finding\n";
  struct Case {
    std::vector<std::string> args;
    Faults faults;
    int status;
    std::string output;
    std::string errors;
  };
  const Case runs[] = {
      {{"--check", "a.pat", "c.pat"},
       {},
       0,
       clean_a + clean_c + "2 lists: 2 cheats, 0 findings, 0 could not be read\n",
       ""},
      {{"--check", "a.pat", "b.pat", "missing.pat", "c.pat"},
       {},
       1,
       clean_a + found_b + "Error opening missing.pat\n" + clean_c +
           "4 lists: 3 cheats, 1 finding, 1 could not be read\n",
       reason("missing.pat", kMissing)},
      {{"--check", "a.pat", "c.pat", "a.pat"},
       {.read = reads_of_one + 1},
       1,
       clean_a + "Error reading c.pat\n" + clean_a +
           "3 lists: 2 cheats, 0 findings, 1 could not be read\n",
       reason("c.pat", kReadFault)},
      {{"--check", "c.pat", "a.pat"},
       {.out_of_memory = 1},
       1,
       "Error reading c.pat: out of memory\n" + clean_a +
           "2 lists: 1 cheat, 0 findings, 1 could not be read\n",
       ""},
      {{"--check", "b.pat", "missing.pat"},
       {},
       1,
       found_b + "Error opening missing.pat\n2 lists: 1 cheat, 1 finding, 1 could not be read\n",
       reason("missing.pat", kMissing)},
  };
  for (const Case& c : runs) {
    SCOPED_TRACE(command_line_cases::command_line({c.args, 0, "", ""}));
    FaultyHost host(c.faults);
    host.files = files;
    EXPECT_EQ(run_with(c.args, host), c.status);
    EXPECT_EQ(host.messages, c.output);
    EXPECT_EQ(host.errors, c.errors);
    EXPECT_TRUE(host.files == files);
  }
}

// The switches answer without touching a file; every other first argument,
// a file named like a switch included, is the input. The host's names are
// POSIX's: exact, letter case and blanks included.
TEST(RunArgumentsTest, SwitchesAnswerAndAnyOtherFirstArgumentIsTheInput) {
  namespace cases = command_line_cases;
  // The host knows a file by the name it is given: "./--help" is the file
  // "--help" in another spelling.
  Files before;
  for (const cases::File& file : cases::files_before()) {
    before[file.name] = file.bytes;
    before["./" + file.name] = file.bytes;
  }
#ifdef _WIN32
  const cases::System system = {.slash_question_helps = true};
#else
  const cases::System system = {};
#endif
  for (const cases::Case& c : cases::cases(system)) {
    SCOPED_TRACE(cases::command_line(c));
    FaultyHost host({});
    host.files = before;
    EXPECT_EQ(run_with(c.args, host), c.status);
    EXPECT_EQ(host.messages, c.output);
    const std::string not_opened = cases::not_opened_file(c);
    EXPECT_EQ(host.errors, not_opened.empty() ? "" : reason(not_opened, kMissing));
    Files after = before;
    if (!c.written.empty()) after[c.written] = cases::kCheatFile;
    EXPECT_TRUE(host.files == after);
  }
}

}  // namespace
