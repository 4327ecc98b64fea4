#include "text/text_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Hands out at most `chunk` bytes a read, then fails if told to.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string_view bytes, std::size_t chunk, bool fail_at_end = false)
      : inner_(bytes, chunk), fail_at_end_(fail_at_end) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    std::ptrdiff_t count = inner_.read(buffer, size);
    return count == 0 && fail_at_end_ ? -1 : count;
  }

 private:
  MemorySource inner_;
  bool fail_at_end_;
};

// Every line `input` hands out.
std::vector<std::string> read_lines(TextInput& input) {
  std::vector<std::string> lines;
  std::string_view line;
  while (input.read_line(&line)) lines.emplace_back(line);
  EXPECT_FALSE(input.failed());
  return lines;
}

std::vector<std::string> lines_of(std::string_view bytes, std::size_t chunk,
                                  std::size_t block_size) {
  ChunkedSource source(bytes, chunk);
  TextInput input(source, block_size);
  return read_lines(input);
}

TEST(TextInputTest, ReadsDosText) {
  const std::string long_line(100000, 'x');
  std::string many_lines;
  std::vector<std::string> each_of_many;
  for (std::size_t i = 0; i < 150; ++i) {
    each_of_many.push_back(std::string(i % 71, 'a') + " \t\v\f\r\0x"[i % 7] + "b c");
    many_lines += each_of_many.back() + (i % 3 == 0 ? "\r\n" : "\n");
  }
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\n\r\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},  // a lone CR is a character
      {"a\r\r\n", {"a\r"}},  // only the CR right before LF goes
      {"a\r", {"a\r"}},      // ... and a last CR has no LF after it
      {"\r", {"\r"}},
      {"a\x1a\nb\n", {"a"}},  // 0x1A ends the input
      {"a\n\x1a", {"a"}},
      {"\x1a", {}},
      {"a\r\x1a\n", {"a\r"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
      {many_lines, each_of_many},
  };
  for (const Case& c : cases) {
    // Tiny chunks and blocks put every boundary inside a CR LF pair somewhere.
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
      for (std::size_t block :
           {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{4096}}) {
        SCOPED_TRACE(testing::Message() << "chunk " << chunk << " block " << block);
        EXPECT_EQ(lines_of(c.bytes, chunk, block), c.lines);
      }
    }
  }
}

// The lines handed out stay as they were until the input warns that it
// will move them: whoever points into them copies them then.
TEST(TextInputTest, WarnsBeforeMovingTheLinesItHandedOut) {
  ChunkedSource source("one\ntwo\nthree\n", 5);
  TextInput input(source, 8);
  std::vector<std::string_view> views;
  std::vector<std::string> kept;
  auto keep = [&] {
    for (std::string_view view : views) kept.emplace_back(view);
    views.clear();
  };
  std::string_view line;
  while (input.read_line(&line, keep)) views.push_back(line);
  keep();
  EXPECT_EQ(kept, (std::vector<std::string>{"one", "two", "three"}));
}

// A source whose expected size is wrong, as a file's size may be when it
// changes or comes from /proc.
class MisjudgedSource : public ByteSource {
 public:
  MisjudgedSource(std::string_view bytes, std::optional<std::uint64_t> expected)
      : inner_(bytes), expected_(expected) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override { return inner_.read(buffer, size); }
  std::optional<std::uint64_t> expected_size() const override { return expected_; }

 private:
  MemorySource inner_;
  std::optional<std::uint64_t> expected_;
};

// The first block is sized from the size the input expects; any other
// size only costs more reads.
TEST(TextInputTest, ReadsAnInputWhoseSizeItMisjudged) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 30000; ++i) {
    const auto length = static_cast<std::size_t>(i % 97);
    expected.push_back(std::string(length, static_cast<char>('a' + i % 26)));
    bytes += expected.back() + (i % 2 == 0 ? "\r\n" : "\n");
  }
  expected.push_back(std::string(300000, 'z'));  // longer than any block, without a line end
  bytes += expected.back();
  for (std::optional<std::uint64_t> size :
       {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(0),
        std::optional<std::uint64_t>(100), std::optional<std::uint64_t>(bytes.size() / 2),
        std::optional<std::uint64_t>(bytes.size()), std::optional<std::uint64_t>(bytes.size() * 2),
        std::optional<std::uint64_t>(UINT64_MAX)}) {
    SCOPED_TRACE(testing::Message() << "expected size " << (size ? std::to_string(*size) : "none"));
    MisjudgedSource source(bytes, size);
    TextInput input(source);
    EXPECT_EQ(read_lines(input), expected);
  }
}

// A UTF-8 byte-order mark at the very start is passed over, however the
// reads and blocks cut it; anywhere else, or cut short, its bytes are text.
TEST(TextInputTest, PassesOverAByteOrderMarkAtTheStart) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    bool passed_over;
  } cases[] = {
      {"\xEF\xBB\xBF", {}, true},
      {"\xEF\xBB\xBF\r\n", {""}, true},
      {"\xEF\xBB\xBF"
       "A1\t- One\nB2",
       {"A1\t- One", "B2"},
       true},
      {"\xEF\xBB\xBF\x1a"
       "A1\n",
       {},
       true},
      {"\xEF\xBB\xBF\xEF\xBB\xBF\n", {"\xEF\xBB\xBF"}, true},  // only the first
      {"\xEF\xBB", {"\xEF\xBB"}, false},
      {"\xEF\xBB\n", {"\xEF\xBB"}, false},
      {"\xEF\x1a\xBB\xBF", {"\xEF"}, false},
      {"\xEF\xBBX\n", {"\xEF\xBBX"}, false},
      {"\n\xEF\xBB\xBF\n", {"", "\xEF\xBB\xBF"}, false},
      {"\xFF\n\xFE", {"\xFF", "\xFE"}, false},
      {"\xFE", {"\xFE"}, false},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
      for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
        SCOPED_TRACE(testing::Message()
                     << "input \"" << c.bytes << "\", chunk " << chunk << " block " << block);
        ChunkedSource source(c.bytes, chunk);
        TextInput input(source, block);
        EXPECT_EQ(read_lines(input), c.lines);
        EXPECT_EQ(input.passed_over_byte_order_mark(), c.passed_over);
      }
    }
  }
}

// UTF-16 text, in either byte order, with a byte-order mark or without one,
// is refused before any line is handed out: every line of it would be read
// wrong.
TEST(TextInputTest, RefusesUtf16Text) {
  using std::string_literals::operator""s;
  for (const std::string& bytes :
       {"\xFF\xFE"s,
        "\xFF\xFE"
        "A\0\n\0"s,
        "\xFE\xFF\0A\0\n"s, "A\0\n\0"s, "\0A\0\n"s, "N\0O\0T\0A\0-\0\x30\x30"s}) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20}) {
      for (std::size_t block : {std::size_t{1}, std::size_t{4096}}) {
        SCOPED_TRACE(testing::Message() << "chunk " << chunk << " block " << block);
        ChunkedSource source(bytes, chunk);
        TextInput input(source, block);
        std::string_view line;
        EXPECT_FALSE(input.read_line(&line));
        EXPECT_EQ(input.failure(), TextInput::Failure::kUtf16);
        EXPECT_FALSE(input.read_line(&line));
      }
    }
    // The web page tells it from the first bytes alone, as the start of a
    // longer file too.
    EXPECT_TRUE(refused_as_utf16(bytes));
    EXPECT_TRUE(refused_as_utf16(bytes + "B\0\r\0\n\0"s));
  }
}

// Text that only looks like UTF-16 for a byte or two is read as it is.
TEST(TextInputTest, ReadsTextThatIsNotUtf16) {
  using std::string_literals::operator""s;
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"A\0"s, {"A\0"s}},
      {"\0A\0"s, {"\0A\0"s}},
      {"A\0B\n"s, {"A\0B"s}},
      {"\0\0\0\0\n"s, {"\0\0\0\0"s}},
      // A 0x1A ends the text before a fourth byte.
      {"\0\r\0\x1A\r"s, {"\0\r\0"s}},
      {""s, {}},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20}) {
      SCOPED_TRACE(testing::Message() << "chunk " << chunk);
      EXPECT_EQ(lines_of(c.bytes, chunk, 4096), c.lines);
    }
    EXPECT_FALSE(refused_as_utf16(c.bytes));
  }
}

// What a 0x1A left unread is counted only when asked for, however the
// reads and blocks cut it.
TEST(TextInputTest, CountsWhatA0x1ALeftUnread) {
  const struct {
    std::string bytes;
    bool starts_line;
    std::uint64_t bytes_after;
    std::uint64_t lines_after;
  } cases[] = {
      {"a\x1a", false, 0, 0},
      {"a\n\x1a", true, 0, 0},
      {"\x1a", true, 0, 0},
      {"a\x1a\r\n", false, 2, 0},
      {"a\nb\x1a"
       "c\nd\n\x1a"
       "e",
       false, 6, 2},
      {"a\x1a\nb\nc\n", false, 5, 2},
      {std::string(300, 'x') + "\n\x1a" + std::string(300, 'y'), true, 300, 0},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      for (std::size_t block : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
        SCOPED_TRACE(testing::Message() << "chunk " << chunk << " block " << block);
        ChunkedSource source(c.bytes, chunk);
        TextInput input(source, block);
        read_lines(input);
        ASSERT_TRUE(input.ended_at_end_mark());
        const TextInput::EndMark mark = input.read_past_end_mark();
        EXPECT_EQ(mark.starts_line, c.starts_line);
        EXPECT_EQ(mark.bytes_after, c.bytes_after);
        EXPECT_EQ(mark.lines_after, c.lines_after);
      }
    }
  }
  MemorySource plain("a\nb\n");
  TextInput input(plain);
  read_lines(input);
  EXPECT_FALSE(input.ended_at_end_mark());
}

TEST(TextInputTest, ReportsAFailedRead) {
  ChunkedSource source("a\nb", 1, /*fail_at_end=*/true);
  TextInput input(source, 16);
  std::string_view line;
  ASSERT_TRUE(input.read_line(&line));
  EXPECT_EQ(line, "a");
  // The unfinished last line is not handed out after a failure.
  EXPECT_FALSE(input.read_line(&line));
  EXPECT_EQ(input.failure(), TextInput::Failure::kRead);
  EXPECT_FALSE(input.read_line(&line));
}

}  // namespace
