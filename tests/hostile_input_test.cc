// Runs the built program on generated inputs meant to break it: random
// bytes, huge lines and fields, endless groups, stray NUL and 0x1A bytes and
// millions of records. Each must convert to the expected cheat file, or
// fail cleanly where it needs more memory than the program may take.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "converter.h"
#include "program_test.h"
#include "support/cheat_file_check.h"

namespace fs = std::filesystem;

namespace {

using HostileInputTest = ProgramTest;

std::string record(std::int64_t index, std::string_view name, std::string_view codes) {
  return "[" + std::to_string(index) + "]\r\nName=" + std::string(name) + "\r\n0=Off\r\n1=On," +
         std::string(codes) + "\r\n\r\n";
}

// The in-memory conversion, which the fuzz target checks on its own.
std::string convert_in_memory(std::string_view input) {
  MemorySource source(input);
  MemorySink output;
  EXPECT_EQ(convert(source, output), ConvertResult::kDone);
  return output.bytes();
}

TEST_F(HostileInputTest, RandomBytesOfEveryValue) {
  // 0x1A ends the input, so the bytes before it take every other value;
  // after it come all 256 values, which must not be read.
  std::mt19937 random(4);
  std::uniform_int_distribution<int> byte(0, 254);
  std::string input(4 << 20, '\0');
  for (char& c : input) {
    int value = byte(random);
    c = static_cast<char>(value < 0x1A ? value : value + 1);
  }
  std::string body = input;
  input += '\x1a';
  for (int value = 0; value < 256; ++value) input += static_cast<char>(255 - value);
  write_file(path("game.pat"), input);

  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  std::string output = read_file(path("game.dat"));
  CheatFileShape shape = check_cheat_file(output);
  EXPECT_EQ(shape.fault, "");
  EXPECT_GT(shape.records, 0);
  EXPECT_TRUE(output == convert_in_memory(body));
}

TEST_F(HostileInputTest, ALineOf64MiBWithoutLineEnd) {
  std::string name;
  name.reserve(64 << 20);
  while (name.size() < (64u << 20) - 20) name += "Name with\tblanks \v\f";
  write_file(path("game.pat"), "FF0100:0005\t- " + name);

  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(read_file(path("game.dat")) == record(0, name, "FF0100:0005"));
}

TEST_F(HostileInputTest, AGroupWithoutCloserOfAMillionLines) {
  std::string input = "G0\t|\\ Group\r\n";
  std::string codes = "G0";
  for (int i = 1; i < 1000000; ++i) {
    std::string code = "C" + std::to_string(i);
    input += code + "\t| |- x Member " + std::to_string(i) + "\r\n";
    codes += ", " + code;
  }
  write_file(path("game.pat"), input);

  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(read_file(path("game.dat")) == record(0, "Member 999999", codes));
}

// A small file of every shape, with a stray byte put in at each position.
TEST_F(HostileInputTest, EndOfTextAndNulAtEveryPosition) {
  const std::string text =
      "A1\t- One\r\nNOTA-CODE\t- s\r\nP1\t\\_ p\r\nP2\t/ - Pair\r\n\r\n"
      "G1\t|\\ g\r\nG2\t| |- x Member\r\nG3\t| |_\r\nG4\t| | y Branch\r\nG5\t|/\r\nB6\n";
  for (std::size_t pos = 0; pos <= text.size(); ++pos) {
    SCOPED_TRACE(testing::Message() << "at " << pos);
    // 0x1A ends the input where it stands.
    std::string input = text;
    input.insert(pos, 1, '\x1a');
    write_file(path("game.pat"), input);
    Outcome r = run({"game.pat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(path("game.dat")), convert_in_memory(text.substr(0, pos)));

    // NUL ends its line for the scans: the same as cutting the line there.
    input = text;
    input.insert(pos, 1, '\0');
    std::size_t line_end = std::min(text.find('\n', pos), text.size());
    if (line_end > pos && text[line_end - 1] == '\r') --line_end;
    std::string cut = text;
    cut.erase(pos, line_end - pos);
    write_file(path("game.pat"), input);
    r = run({"game.pat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(path("game.dat")), convert_in_memory(cut));
  }
}

TEST_F(HostileInputTest, NamesAndCodesOf100000Bytes) {
  auto big = [](char c) { return std::string(100000, c); };
  std::string input = big('C') + "\t- " + big('N') + "\r\n" + big('P') + "\t\\_ x\r\n" + big('Q') +
                      "\t/ - " + big('M') + "\r\n" + "G1\t|\\ g\r\nM1\t| |- x " + big('m') +
                      "\r\nB1\t| |_\r\n" + big('B') + "\t| | y " + big('b') + "\r\nE\t|/\r\n";
  write_file(path("game.pat"), input);

  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(read_file(path("game.dat")) ==
              record(0, big('N'), big('C')) + record(1, big('M'), big('P') + ", " + big('Q')) +
                  record(2, big('b'), "G1, M1, B1, " + big('B') + ", E"));
}

TEST_F(HostileInputTest, OnlyCarriageReturns) {
  write_file(path("game.pat"), std::string(1 << 20, '\r'));
  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(exists("game.dat"));
  EXPECT_EQ(fs::file_size(path("game.dat")), 0u);
}

// Ten million records, with a skip line now and then: the output is far too
// big to hold, so its size and its last record are checked.
TEST_F(HostileInputTest, TenMillionRecords) {
  constexpr std::int64_t kRecords = 10'000'000;
  constexpr std::int64_t kBlock = 1000;
  std::string block = "NOTA-CODE\t- skipped\r\n";
  for (std::int64_t i = 0; i < kBlock; ++i) block += "A\t- B\r\n";
  {
    std::ofstream out(path("game.pat"), std::ios::binary);
    for (std::int64_t i = 0; i < kRecords / kBlock; ++i) out << block;
  }

  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  // Every record is as long as that of index 0, plus a byte for each power
  // of ten up to its index.
  std::uintmax_t size = kRecords * record(0, "B", "A").size();
  for (std::int64_t power = 10; power < kRecords; power *= 10) size += kRecords - power;
  ASSERT_EQ(fs::file_size(path("game.dat")), size);

  std::string last = record(kRecords - 1, "B", "A");
  std::ifstream in(path("game.dat"), std::ios::binary);
  in.seekg(-static_cast<std::streamoff>(last.size() + 1), std::ios::end);
  std::string tail(last.size() + 1, '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(tail, "\n" + last);
}

// Inputs that need more memory than the program may take: one line larger
// than that (a disk image given by mistake), and a group whose code list
// grows larger, from lines of ordinary length. Each fails as a read, with
// no cheat file left.
TEST_F(HostileInputTest, AnInputLargerThanMemoryIsReportedAndLeavesNoFile) {
  constexpr rlim_t kAddressSpace = 256 << 20;
  constexpr std::size_t kInputSize = 300 << 20;
  const std::string piece(1 << 20, 'x');
  struct Case {
    const char* what;
    std::string first_line;
    std::string piece;  // repeated until the input has kInputSize bytes
  } cases[] = {
      {"one line", "FF0100:0005\t- ", piece},
      {"a group's code list", "G0\t|\\ Group\r\n", "C" + piece + "\t| |- x Member\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(path("game.pat"), std::ios::binary);
      out << c.first_line;
      for (std::size_t size = 0; size < kInputSize; size += c.piece.size()) out << c.piece;
    }
    Outcome r = run({"game.pat"}, {.address_space_limit = kAddressSpace});
    if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message("Error reading game.pat: out of memory\n"));
    EXPECT_EQ(program_errors(r), "") << "no system call failed";
    EXPECT_FALSE(exists("game.dat"));
  }
}

}  // namespace
