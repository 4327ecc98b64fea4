#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name and its UTF-16 units, converted both ways unchanged.
TEST(Utf8Test, ConvertsNamesBothWaysUnchanged) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {
      {"game.pat", L"game.pat"},
      {"\xc4\x9f"
       "ame",
       {0x011F, L'a', L'm', L'e'}},
      {"\xe3\x82\xbd", {0x30BD}},
      {"\xef\xbf\xbf", {0xFFFF}},
      // U+1F3AE is a surrogate pair.
      {"\xf0\x9f\x8e\xae x", {0xD83C, 0xDFAE, L' ', L'x'}},
      {"\xf4\x8f\xbf\xbf", {0xDBFF, 0xDFFF}},
      // Halves of a pair alone, and a low half before a high one.
      {"a\xed\xa0\xbd"
       "b",
       {L'a', 0xD83D, L'b'}},
      {"\xed\xbe\xae", {0xDFAE}},
      {"\xed\xbe\xae\xed\xa0\xbc", {0xDFAE, 0xD83C}},
      {"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(to_utf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf8Test, BytesThatStartNoCharacterBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {
      {"\xff", {0xFFFD}},
      {"a\x80"
       "b",
       {L'a', 0xFFFD, L'b'}},
      {"\xc0\xaf", {0xFFFD, 0xFFFD}},                          // overlong "/"
      {"\xe3\x82", {0xFFFD, 0xFFFD}},                          // cut short
      {"\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(to_utf16(c.utf8), c.utf16) << c.utf8;
}

TEST(Utf8Test, MeasuresCharacters) {
  struct Case {
    std::string text;
    std::size_t pos;
    std::size_t length;
  } cases[] = {
      {"a", 0, 1},
      {"\xc3\xa9", 0, 2},
      {"x\xe3\x82\xbd", 1, 3},
      {"\xf0\x9f\x8e\xae", 0, 4},
      {"\xed\xa0\xbd", 0, 3},  // a lone surrogate
      {"\xc3", 0, 1},
      {"\xe3\x82", 0, 1},
      {"\xe0\x80\x80", 0, 1},
      {"\x9f", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(character_length(c.text, c.pos), c.length) << c.text;
  }
}

}  // namespace
