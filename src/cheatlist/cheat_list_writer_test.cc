#include "cheatlist/cheat_list_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/byte_stream.h"

namespace {

using Record = std::pair<std::string_view, std::string_view>;  // name, codes

// The bytes of the records written in turn by one writer.
std::string list_bytes(const std::vector<Record>& records,
                       std::size_t buffer_size = TextOutput::kBufferSize) {
  MemorySink sink;
  TextOutput out(sink, buffer_size);
  CheatListWriter writer(out);
  for (const auto& [name, codes] : records) writer.write_record(name, codes);
  EXPECT_TRUE(out.flush());
  return sink.bytes();
}

std::string record_bytes(std::string_view name, std::string_view codes,
                         std::size_t buffer_size = TextOutput::kBufferSize) {
  return list_bytes({{name, codes}}, buffer_size);
}

TEST(CheatListWriterTest, WritesFiveLinesWithCrLf) {
  struct Case {
    const char* name;
    const char* codes;
    const char* bytes;
  } cases[] = {
      {"Infinite lives", "FF0100:0005",
       "[0]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n"},
      {"", "", "[0]\r\nName=\r\n0=Off\r\n1=On,\r\n\r\n"},
      {"Trailing  ", "A1, B2", "[0]\r\nName=Trailing  \r\n0=Off\r\n1=On,A1, B2\r\n\r\n"},
      {"\x83\x5c \xff%s%d", "%n", "[0]\r\nName=\x83\x5c \xff%s%d\r\n0=Off\r\n1=On,%n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_bytes(c.name, c.codes), c.bytes);
    // A record larger than the output buffer goes out in pieces.
    EXPECT_EQ(record_bytes(c.name, c.codes, 8), c.bytes);
  }
}

// Names and code lists of many lengths, each byte distinct, so that a copy
// that drops, repeats or shifts a byte shows.
// Each field ends where its memory does, so that reading past it shows
// under AddressSanitizer.
TEST(CheatListWriterTest, CopiesFieldsOfEveryLength) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += static_cast<char>('!' + i);
  for (std::size_t length = 0; length <= text.size(); ++length) {
    std::string field = text.substr(0, length);
    std::string other = text.substr(text.size() - length);
    auto field_memory = std::make_unique<char[]>(length);
    auto other_memory = std::make_unique<char[]>(length);
    std::memcpy(field_memory.get(), field.data(), length);
    std::memcpy(other_memory.get(), other.data(), length);
    EXPECT_EQ(record_bytes({field_memory.get(), length}, {other_memory.get(), length}),
              std::string("[0]\r\nName=")
                  .append(field)
                  .append("\r\n0=Off\r\n1=On,")
                  .append(other)
                  .append("\r\n\r\n"))
        << "length " << length;
  }
}

// Fields the reader never filled are views without bytes.
TEST(CheatListWriterTest, FieldsWithoutBytesAreEmpty) {
  const char kEmpty[] = "[0]\r\nName=\r\n0=Off\r\n1=On,\r\n\r\n";
  EXPECT_EQ(record_bytes(std::string_view(), std::string_view()), kEmpty);
  EXPECT_EQ(record_bytes(std::string_view(), std::string_view(), 8), kEmpty);
}

// Records follow each other with indexes counting up from 0, into a second
// and a third digit: through the default buffer, through one that only
// takes them in pieces, and through ones that end at a record's end or
// just past it.
TEST(CheatListWriterTest, NumbersTheRecordsFromZero) {
  std::vector<std::string> names;
  std::string expected;
  for (int i = 0; i <= 100; ++i) {
    names.push_back("n" + std::to_string(i));
    expected +=
        "[" + std::to_string(i) + "]\r\nName=" + names.back() + "\r\n0=Off\r\n1=On,C\r\n\r\n";
  }
  std::vector<Record> records;
  records.reserve(names.size());
  for (const std::string& name : names) records.push_back({name, "C"});
  for (std::size_t buffer_size : {TextOutput::kBufferSize, std::size_t{8}, std::size_t{31},
                                  std::size_t{32}, std::size_t{34}, std::size_t{45}}) {
    EXPECT_EQ(list_bytes(records, buffer_size), expected) << "buffer " << buffer_size;
  }
}

}  // namespace
