#include "platform/text_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes `capacity` bytes in all and fails every write after that.
class LimitedSink : public ByteSink {
 public:
  explicit LimitedSink(std::size_t capacity) : capacity_(capacity) {}
  bool write(const char* data, std::size_t size) override {
    ++writes;
    if (size > capacity_ - bytes.size()) return false;
    bytes.append(data, size);
    return true;
  }
  bool close() override { return true; }
  std::string bytes;
  int writes = 0;

 private:
  std::size_t capacity_;
};

TEST(TextOutputTest, WritesEveryLfAsCrLf) {
  struct Case {
    std::vector<std::string> pieces;
    std::string bytes;
  } cases[] = {
      {{"a\nb"}, "a\r\nb"},
      {{"\n\n"}, "\r\n\r\n"},
      {{"a\r\n"}, "a\r\r\n"},  // text mode adds a CR even after a CR
      {{"", "x", "", "\n"}, "x\r\n"},
      {{std::string(1000, 'y') + "\n", "z"}, std::string(1000, 'y') + "\r\nz"},
  };
  for (const Case& c : cases) {
    for (std::size_t buffer_size : {1, 3, 64, 4096}) {
      LimitedSink sink(std::string::npos);
      TextOutput out(sink, buffer_size);
      for (const std::string& piece : c.pieces) out.write(piece);
      EXPECT_TRUE(out.flush());
      EXPECT_EQ(sink.bytes, c.bytes) << "buffer " << buffer_size;
    }
  }
}

TEST(TextOutputTest, WritesInLargeBlocks) {
  LimitedSink sink(std::string::npos);
  TextOutput out(sink, 1024);
  for (int i = 0; i < 1000; ++i) out.write("0123456789\n");
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink.bytes.size(), 12000u);
  EXPECT_LE(sink.writes, 12);
}

TEST(TextOutputTest, AFailedWriteStaysFailed) {
  LimitedSink sink(8);
  TextOutput out(sink, 4);
  out.write("abcd");
  out.write("efgh");
  EXPECT_FALSE(out.failed());
  out.write("ijkl");  // the buffer of "efgh" goes out; "ijkl" waits
  out.write("mnop");  // "ijkl" does not fit the sink
  EXPECT_TRUE(out.failed());
  int writes = sink.writes;
  out.write("more");
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(sink.writes, writes);  // nothing is tried after a failure
  EXPECT_EQ(sink.bytes, "abcdefgh");
}

}  // namespace
