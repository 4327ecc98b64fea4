#include "output_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeriveOutputNameTest, TakesTheBaseNameWithDat) {
  const std::string long_name(300, 'n');
  // U+00E9 (2 bytes), U+30BD (3 bytes, E3 82 BD) and U+1F3AE (4 bytes) in
  // UTF-8.
  const std::string e_acute = "\xc3\xa9";
  const std::string so = "\xe3\x82\xbd";
  const std::string game_pad = "\xf0\x9f\x8e\xae";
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
      // The drive rule looks at the path's own first two characters first,
      // then at the start of the file name.
      {"\\:game.pat", "game.dat"},
      {"/:game", "game.dat"},
      {"/::x", ":x.dat"},
      {"::x", "x.dat"},
      {":x", ":x.dat"},
      {e_acute + ":game.pat", "game.dat"},
      {"dir/" + so + ":game.pat", "game.dat"},
      // The cut leaves room for ".dat" in a file name of 255 bytes (the
      // limit of Linux, where this runs), and never splits a character.
      {std::string(251, 'n') + ".pat", std::string(251, 'n') + ".dat"},
      {long_name + ".pat", std::string(251, 'n') + ".dat"},
      {std::string(250, 'n') + e_acute + ".pat", std::string(250, 'n') + ".dat"},
      {std::string(249, 'n') + e_acute + ".pat", std::string(249, 'n') + e_acute + ".dat"},
      {std::string(249, 'n') + so + ".pat", std::string(249, 'n') + ".dat"},
      {std::string(248, 'n') + so + "x.pat", std::string(248, 'n') + so + ".dat"},
      {std::string(248, 'n') + game_pad + ".pat", std::string(248, 'n') + ".dat"},
      {std::string(247, 'n') + game_pad + "x.pat", std::string(247, 'n') + game_pad + ".dat"},
      // Bytes that start no valid UTF-8 character count alone.
      {std::string(250, 'n') + "\xc3" + "x.pat", std::string(250, 'n') + "\xc3.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(derive_output_name(c.path), c.name) << c.path;
  }
}

}  // namespace
