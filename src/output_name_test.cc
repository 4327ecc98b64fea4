#include "output_name.h"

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

}  // namespace
