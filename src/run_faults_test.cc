// Fails every I/O operation of a conversion in turn, through a host whose
// files live in memory, and checks that each failure is reported and
// cleaned up.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "converter.h"

namespace {

// Which operation of a run fails: the nth read or write (counting from 1;
// 0 for none) or the close of the output.
struct Faults {
  int read = 0;
  int write = 0;
  bool close = false;
};

// A file system in memory that counts the reads and writes of a run and
// fails the ones it is told to.
class FaultyHost : public Host, ByteSource, ByteSink {
 public:
  // Short reads, so that the input takes several.
  static constexpr std::size_t kMaxRead = 64 * 1024;

  explicit FaultyHost(Faults faults) : faults_(faults) {}

  std::map<std::string, std::string> files;
  std::string messages;
  int reads = 0;
  int writes = 0;

  ByteSource* open_input(const char* path) override {
    auto file = files.find(path);
    if (file == files.end()) return nullptr;
    input_.emplace(file->second, kMaxRead);
    input_path_ = path;
    return this;
  }
  bool is_input(const char* path) const override { return path == input_path_; }
  void close_input() override { input_.reset(); }
  ByteSink* create_output(const char* path) override {
    output_ = &files[path];
    output_->clear();
    return this;
  }
  void remove_output(const char* path) override { files.erase(path); }
  void print(std::string_view message) override { messages += message; }

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    if (++reads == faults_.read) return -1;
    return input_->read(buffer, size);
  }
  bool write(const char* data, std::size_t size) override {
    if (++writes == faults_.write) {
      output_->append(data, size / 2);  // as a disk that filled up midway
      return false;
    }
    output_->append(data, size);
    return true;
  }
  bool close() override { return !faults_.close; }

 private:
  Faults faults_;
  std::optional<MemorySource> input_;
  std::string input_path_;
  std::string* output_ = nullptr;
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
  text += "FF0400:0001\t- " + std::string(300 * 1024, 'n') + "\r\n";
  return text;
}

const std::string kInputPath = "cheats/game.pat";
const std::string kOutputPath = "game.dat";

struct Outcome {
  int status;
  FaultyHost host;
};

Outcome convert_with(const std::string& input, Faults faults) {
  Outcome outcome{0, FaultyHost(faults)};
  outcome.host.files[kInputPath] = input;
  std::string arg0 = "chtconv", arg1 = kInputPath;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  outcome.status = run(2, argv, outcome.host);
  return outcome;
}

class RunFaultsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    input_ = new std::string(multi_record_input());
    Outcome clean = convert_with(*input_, {});
    ASSERT_EQ(clean.status, 0);
    ASSERT_EQ(clean.host.messages, "");
    MemorySource source(*input_);
    MemorySink expected;
    ASSERT_EQ(convert(source, expected), ConvertResult::kDone);
    ASSERT_EQ(clean.host.files[kOutputPath], expected.bytes());
    reads_ = clean.host.reads;
    writes_ = clean.host.writes;
    // The loops below mean something only when the run takes several of each.
    ASSERT_GT(reads_, 3);
    ASSERT_GT(writes_, 3);
  }
  static void TearDownTestSuite() { delete input_; }

  // A failed run: status 1, the message, no output left, the input as it was.
  static void expect_failure(const Outcome& outcome, const std::string& message) {
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.host.messages, message);
    EXPECT_EQ(outcome.host.files.count(kOutputPath), 0u);
    ASSERT_EQ(outcome.host.files.count(kInputPath), 1u);
    EXPECT_TRUE(outcome.host.files.at(kInputPath) == *input_);
  }

  static std::string* input_;
  static int reads_;
  static int writes_;
};

std::string* RunFaultsTest::input_ = nullptr;
int RunFaultsTest::reads_ = 0;
int RunFaultsTest::writes_ = 0;

// The last write is the final flush.
TEST_F(RunFaultsTest, EveryFailedWriteIsReported) {
  for (int n = 1; n <= writes_; ++n) {
    SCOPED_TRACE(testing::Message() << "write " << n << " of " << writes_);
    expect_failure(convert_with(*input_, {.write = n}), "Error writing cheat file\n");
  }
}

// The last read is the one that finds the end of the input.
TEST_F(RunFaultsTest, EveryFailedReadIsReported) {
  for (int n = 1; n <= reads_; ++n) {
    SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads_);
    expect_failure(convert_with(*input_, {.read = n}), "Error reading " + kInputPath + "\n");
  }
}

TEST_F(RunFaultsTest, AFailedCloseIsReported) {
  expect_failure(convert_with(*input_, {.close = true}), "Error writing cheat file\n");
  expect_failure(convert_with(*input_, {.write = writes_, .close = true}),
                 "Error writing cheat file\n");
}

}  // namespace
