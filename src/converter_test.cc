#include "converter.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// Fails every read after handing out `bytes`.
class FailingSource : public ByteSource {
 public:
  explicit FailingSource(std::string_view bytes) : inner_(bytes) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    std::ptrdiff_t count = inner_.read(buffer, size);
    return count == 0 ? -1 : count;
  }

 private:
  MemorySource inner_;
};

// Runs out of memory at the first read, as a line too long for it would.
class OutOfMemorySource : public ByteSource {
 public:
  std::ptrdiff_t read(char*, std::size_t) override { throw std::bad_alloc(); }
};

class FailingSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return false; }
  bool close() override { return true; }
};

TEST(ConvertTest, ConvertsInMemory) {
  MemorySource input(
      "NOTA-CODE\t- Player\r\n"
      "FF0100:0005\t- Infinite lives\r\n"
      "\r\n"
      "FF0200:0001\t\\_ Level select\r\n"
      "FF0202:0001\t/ - Level select\r\n");
  MemorySink output;
  EXPECT_EQ(convert(input, output), ConvertResult::kDone);
  EXPECT_EQ(output.bytes(),
            "[0]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n"
            "[1]\r\nName=Level select\r\n0=Off\r\n1=On,FF0200:0001, FF0202:0001\r\n\r\n");
}

TEST(ConvertTest, AnInputWithoutEntriesGivesNoBytes) {
  for (const char* text : {"", "\r\n\r\n", "NOTA-CODE\t- a\r\n",
                           "\x1a"
                           "A1\t- x"}) {
    MemorySource input(text);
    MemorySink output;
    EXPECT_EQ(convert(input, output), ConvertResult::kDone);
    EXPECT_EQ(output.bytes(), "");
  }
}

TEST(ConvertTest, ReportsFailures) {
  {
    FailingSource input("A1\t- x\n");
    MemorySink output;
    EXPECT_EQ(convert(input, output), ConvertResult::kReadFailed);
  }
  {
    MemorySource input("A1\t- x\n");
    FailingSink output;
    EXPECT_EQ(convert(input, output), ConvertResult::kWriteFailed);
  }
  {
    MemorySource input(
        "\xFF\xFE"
        "A\0");
    MemorySink output;
    EXPECT_EQ(convert(input, output), ConvertResult::kUtf16Input);
    EXPECT_EQ(output.bytes(), "");
  }
  {
    OutOfMemorySource input;
    MemorySink output;
    EXPECT_EQ(convert(input, output), ConvertResult::kOutOfMemory);
  }
}

// The first failure is the result: a write that fails at the first record
// ends the conversion, before the reads of the rest, the last of which
// would fail.
TEST(ConvertTest, AFailedWriteIsNotFollowedByAFailedRead) {
  std::string list;
  for (int i = 0; i < 100; ++i) list += "A1\t- x\r\n";
  FailingSource input(list);
  FailingSink output;
  EXPECT_EQ(convert(input, output, {.input_block = 16, .output = 16}), ConvertResult::kWriteFailed);
}

// A byte-order mark is no part of the first line: with or without it, a
// list converts alike.
TEST(ConvertTest, AByteOrderMarkChangesNothing) {
  const std::string list = "NOTA-CODE\tHeader line\r\nFF0100:0005\t- Infinite lives\r\n";
  MemorySource plain(list);
  MemorySink expected;
  ASSERT_EQ(convert(plain, expected), ConvertResult::kDone);
  const std::string with_mark = "\xEF\xBB\xBF" + list;
  MemorySource marked(with_mark);
  MemorySink output;
  EXPECT_EQ(convert(marked, output), ConvertResult::kDone);
  EXPECT_EQ(output.bytes(), expected.bytes());
}

}  // namespace
