#include "text/text_output.h"

#include <gtest/gtest.h>

#include <cstring>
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

TEST(TextOutputTest, DosTextEndsEveryLineInCrLf) {
  EXPECT_EQ(DosText("a\nb").view(), "a\r\nb");
  EXPECT_EQ(DosText("\n\n").view(), "\r\n\r\n");
  EXPECT_EQ(DosText("a\r\n").view(), "a\r\r\n");  // as text mode does, even after a CR
  EXPECT_EQ(DosText("").view(), "");
}

// Plain text, fixed text and reserved room, through buffers smaller and
// larger than what is written.
TEST(TextOutputTest, KeepsTheOrderOfEveryKindOfWrite) {
  constexpr DosText kLineEnd("\n");
  const std::string long_text(1000, 'y');
  for (std::size_t buffer_size :
       {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{4096}}) {
    LimitedSink sink(std::string::npos);
    TextOutput out(sink, buffer_size);
    out.write("ab");
    out.write(kLineEnd);
    out.write("");
    if (char* room = out.reserve(3)) {
      std::string_view("cde").copy(room, 3);
    } else {
      EXPECT_LT(buffer_size, 3u);
      out.write("cde");
    }
    out.write(long_text);
    EXPECT_EQ(out.reserve(buffer_size + 1), nullptr);
    out.write(kLineEnd);
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes, "ab\r\ncde" + long_text + "\r\n") << "buffer " << buffer_size;
  }
}

// Scratch bytes past reserved room never go out, also where the room ends
// the buffer.
TEST(TextOutputTest, ScratchPastReservedRoomIsNotWritten) {
  LimitedSink sink(std::string::npos);
  TextOutput out(sink, 8);
  for (const char* text : {"abcdefgh", "ijk", "lmnop"}) {
    const std::size_t size = std::strlen(text);
    char* room = out.reserve(size);
    ASSERT_NE(room, nullptr);
    std::memset(room, '#', size + TextOutput::kScratchSize);
    std::string_view(text).copy(room, size);
  }
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink.bytes, "abcdefghijklmnop");
}

TEST(TextOutputTest, WritesInLargeBlocks) {
  constexpr DosText kLine("0123456789\n");
  LimitedSink sink(std::string::npos);
  TextOutput out(sink, 1024);
  for (int i = 0; i < 1000; ++i) out.write(kLine);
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
