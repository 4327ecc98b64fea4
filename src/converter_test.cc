#include "converter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeriveOutputNameTest, TakesTheBaseNameWithDat) {
  const std::string long_name(300, 'n');
  // U+00E9 (2 bytes) and U+30BD (3 bytes, E3 82 BD) in UTF-8.
  const std::string e_acute = "\xc3\xa9";
  const std::string so = "\xe3\x82\xbd";
  struct Case {
    std::string path;
    std::string name;
  } cases[] = {
      {"game.pat", "game.dat"},
      {"cheats\\game.pat", "game.dat"},
      {"cheats/game.pat", "game.dat"},
      {"C:game.pat", "game.dat"},
      {"C:\\cheats\\game.pat", "game.dat"},
      {"D:/cheats/sub\\game.pat", "game.dat"},
      {"game.us.pat", "game.us.dat"},
      {"old.dir\\game", "game.dat"},
      {"old.dir/game", "game.dat"},
      {"game", "game.dat"},
      {"game.", "game.dat"},
      {".pat", ".dat"},
      {"", ".dat"},
      {"cheats\\", ".dat"},
      {"C:", ".dat"},
      {"x", "x.dat"},
      {"1:2.pat", "2.dat"},  // any second-character colon is a drive
      // A file name that starts with a drive loses it too.
      {"C:D:game.pat", "game.dat"},
      {"C:D:E:game.pat", "game.dat"},
      {"dir/D:game.pat", "game.dat"},
      {"C:\\dir\\D:.pat", ".dat"},
      {"dir/x:", ".dat"},
      {"game.dat", "game.dat"},
      {e_acute + ".pat", e_acute + ".dat"},
      {"dir/" + so + so + ".pat", so + so + ".dat"},
      // The cut keeps 255 bytes, or fewer so as not to split a character.
      {long_name + ".pat", std::string(255, 'n') + ".dat"},
      {std::string(254, 'n') + e_acute + ".pat", std::string(254, 'n') + ".dat"},
      {std::string(253, 'n') + e_acute + ".pat", std::string(253, 'n') + e_acute + ".dat"},
      {std::string(253, 'n') + so + ".pat", std::string(253, 'n') + ".dat"},
      {std::string(252, 'n') + so + "x.pat", std::string(252, 'n') + so + ".dat"},
      // Bytes that start no valid UTF-8 character count alone.
      {std::string(254, 'n') + "\xc3" + "x.pat", std::string(254, 'n') + "\xc3.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(derive_output_name(c.path), c.name) << c.path;
  }
}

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
  for (const char* text : {"", "\r\n\r\n", "NOTA-CODE\t- a\r\n", "\x1a" "A1\t- x"}) {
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
}

}  // namespace
