#include "cheatlist/cheat_list_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "text/byte_stream.h"

namespace {

std::string record_bytes(std::int64_t index, std::string_view name, std::string_view codes,
                         std::size_t buffer_size = TextOutput::kBufferSize) {
  MemorySink sink;
  TextOutput out(sink, buffer_size);
  write_record(out, RecordIndex(index), name, codes);
  EXPECT_TRUE(out.flush());
  return sink.bytes();
}

TEST(CheatListWriterTest, WritesFiveLinesWithCrLf) {
  struct Case {
    std::int64_t index;
    const char* name;
    const char* codes;
    const char* bytes;
  } cases[] = {
      {0, "Infinite lives", "FF0100:0005",
       "[0]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n"},
      {1, "", "", "[1]\r\nName=\r\n0=Off\r\n1=On,\r\n\r\n"},
      {42, "Trailing  ", "A1, B2", "[42]\r\nName=Trailing  \r\n0=Off\r\n1=On,A1, B2\r\n\r\n"},
      {2147483648, "x", "y", "[2147483648]\r\nName=x\r\n0=Off\r\n1=On,y\r\n\r\n"},
      {0, "\x83\x5c \xff%s%d", "%n", "[0]\r\nName=\x83\x5c \xff%s%d\r\n0=Off\r\n1=On,%n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_bytes(c.index, c.name, c.codes), c.bytes);
    // A record larger than the output buffer goes out in pieces.
    EXPECT_EQ(record_bytes(c.index, c.name, c.codes, 8), c.bytes);
  }
}

// Names and code lists of every length up to past the short copies, each
// byte distinct, so that a copy that drops, repeats or shifts a byte shows.
TEST(CheatListWriterTest, CopiesFieldsOfEveryLength) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += static_cast<char>('!' + i);
  for (std::size_t length = 0; length <= text.size(); ++length) {
    std::string field = text.substr(0, length);
    std::string other = text.substr(text.size() - length);
    EXPECT_EQ(record_bytes(7, field, other),
              "[7]\r\nName=" + field + "\r\n0=Off\r\n1=On," + other + "\r\n\r\n")
        << "length " << length;
  }
}

// Fields the reader never filled are views without bytes.
TEST(CheatListWriterTest, FieldsWithoutBytesAreEmpty) {
  const char kEmpty[] = "[0]\r\nName=\r\n0=Off\r\n1=On,\r\n\r\n";
  EXPECT_EQ(record_bytes(0, std::string_view(), std::string_view()), kEmpty);
  EXPECT_EQ(record_bytes(0, std::string_view(), std::string_view(), 8), kEmpty);
}

TEST(CheatListWriterTest, RecordsFollowEachOther) {
  MemorySink sink;
  TextOutput out(sink);
  RecordIndex index;
  write_record(out, index, "a", "1");
  write_record(out, ++index, "b", "2");
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(sink.bytes(),
            "[0]\r\nName=a\r\n0=Off\r\n1=On,1\r\n\r\n[1]\r\nName=b\r\n0=Off\r\n1=On,2\r\n\r\n");
}

}  // namespace
