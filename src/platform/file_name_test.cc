#include "platform/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A code page of ASCII, "é" in one byte and "ソ" in two, and nothing else.
std::size_t test_ansi_length(std::wstring_view character) {
  if (character.size() != 1) return 0;
  if (character[0] < 0x80 || character[0] == 0xE9) return 1;
  return character[0] == 0x30BD ? 2 : 0;
}

std::string repeat(const std::string& text, std::size_t count) {
  std::string result;
  for (std::size_t i = 0; i < count; ++i) result += text;
  return result;
}

// The name must fit NTFS's 255 UTF-16 units with ".dat"; a base the code
// page spells also keeps to 255 bytes in the code page, as before.
TEST(WindowsBaseNameCutTest, FitsTheNameAndKeepsTheAnsiCut) {
  const std::string e_acute = "\xc3\xa9", so = "\xe3\x82\xbd", de = "\xd0\xb4";
  const std::string game_pad = "\xf0\x9f\x8e\xae";  // a surrogate pair in UTF-16
  const std::string lone_half = "\xed\xa0\xbc";     // half a pair, alone
  struct Case {
    std::string base;
    std::string kept;
  } cases[] = {
      {"game", "game"},
      {std::string(251, 'n'), std::string(251, 'n')},
      {std::string(300, 'n'), std::string(251, 'n')},
      {repeat(e_acute, 300), repeat(e_acute, 251)},
      // Double-byte characters: 255 bytes in the code page, whole.
      {repeat(so, 127), repeat(so, 127)},
      {repeat(so, 200), repeat(so, 127)},
      {"x" + repeat(so, 200), "x" + repeat(so, 127)},
      // Outside the code page, only the file name's limit counts.
      {repeat(so, 200) + de, repeat(so, 200) + de},
      {repeat(de, 300), repeat(de, 251)},
      {repeat(game_pad, 200), repeat(game_pad, 125)},
      {std::string(250, 'n') + game_pad, std::string(250, 'n')},
      {std::string(249, 'n') + game_pad, std::string(249, 'n') + game_pad},
      {repeat(lone_half, 300), repeat(lone_half, 251)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.base.substr(0, windows_base_name_cut(c.base, ".dat", test_ansi_length)), c.kept)
        << c.base;
  }
}

// Beside its target, hidden, saying what it is, and cut at a character so
// that it fits a file name of this system (Linux, where this runs: 255
// bytes), room left for the dot and the suffix of 15 bytes.
TEST(TemporaryNameTest, IsHiddenBesideTheTargetAndFitsAFileName) {
  const std::string e_acute = "\xc3\xa9";
  struct Case {
    std::string target;
    std::string start;  // the name up to its suffix
  } cases[] = {
      {"game.dat", ".game.dat"},
      {"dir/sub/game.dat", "dir/sub/.game.dat"},
      {"/abs/game.dat", "/abs/.game.dat"},
      {std::string(239, 'n'), "." + std::string(239, 'n')},
      {"dir/" + std::string(300, 'n'), "dir/." + std::string(239, 'n')},
      {std::string(238, 'n') + e_acute, "." + std::string(238, 'n')},
      {std::string(237, 'n') + e_acute, "." + std::string(237, 'n') + e_acute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string name = temporary_name(c.target, 12345, 678);
    ASSERT_EQ(name.substr(0, c.start.size()), c.start);
    const std::string suffix = name.substr(c.start.size());
    EXPECT_TRUE(suffix.starts_with(".chtconv-")) << suffix;
    EXPECT_EQ(suffix.size(), 15u) << suffix;
    EXPECT_EQ(suffix.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 9),
              std::string::npos)
        << suffix;
    EXPECT_LE(name.size() - file_name_start(name), kMaxFileName);
  }
  // Each call gives another name, at the same time in the same process.
  EXPECT_NE(temporary_name("game.dat", 1, 2), temporary_name("game.dat", 1, 2));
}

}  // namespace
