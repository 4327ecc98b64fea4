#include "text/text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

// Short and long text through buffers smaller and larger than what is
// written.
TEST(TextOutputTest, KeepsTheOrderOfTheWrites) {
  const std::string long_text(1000, 'y');
  for (std::size_t buffer_size :
       {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{4096}}) {
    LimitedSink sink(std::string::npos);
    TextOutput out(sink, buffer_size);
    out.write("ab");
    out.write("\r\n");
    out.write("");
    out.write(std::string_view());
    out.write("cde");
    out.write(long_text);
    out.write("\r\n");
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes, "ab\r\ncde" + long_text + "\r\n") << "buffer " << buffer_size;
  }
}

TEST(TextOutputTest, WritesInLargeBlocks) {
  LimitedSink sink(std::string::npos);
  TextOutput out(sink, 1024);
  for (int i = 0; i < 1000; ++i) out.write("0123456789\r\n");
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
  out.write("text longer than the buffer");
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(sink.writes, writes);  // nothing is tried after a failure
  EXPECT_EQ(sink.bytes, "abcdefgh");
}

// A flush with nothing in the buffer writes nothing: not at the end of an
// empty output, nor before or after text that goes past the buffer.
TEST(TextOutputTest, AnEmptyBufferMakesNoWrite) {
  LimitedSink sink(std::string::npos);
  TextOutput out(sink, 4);
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink.writes, 0);
  out.write("text longer than the buffer");
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink.writes, 1);
  EXPECT_EQ(sink.bytes, "text longer than the buffer");
}

}  // namespace
