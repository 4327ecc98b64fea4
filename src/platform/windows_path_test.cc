#include "platform/windows_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LongPathFormTest, ExtendsOnlyPathsOfMaxPathOrMore) {
  const std::wstring dir(260, L'd');
  const std::wstring short_full = L"C:\\work\\game.pat";
  struct Case {
    std::wstring path;
    std::wstring full_path;  // as GetFullPathNameW gives it
    std::wstring result;
  } cases[] = {
      // Short paths stay as typed, relative ones too.
      {L"game.pat", short_full, L"game.pat"},
      {L"Z:game.pat", L"Z:\\tmp\\game.pat", L"Z:game.pat"},
      {L"\\\\server\\share\\game.pat", L"\\\\server\\share\\game.pat",
       L"\\\\server\\share\\game.pat"},
      // A short relative path in a long directory: its full path is long.
      {L"game.pat", L"C:\\" + dir + L"\\game.pat", L"\\\\?\\C:\\" + dir + L"\\game.pat"},
      // A long relative path: the form of its full path, however short.
      {std::wstring(300, L'.') + L"\\game.pat", short_full, L"\\\\?\\" + short_full},
      {L"./" + dir + L"/game.pat", L"C:\\work\\" + dir + L"\\game.pat",
       L"\\\\?\\C:\\work\\" + dir + L"\\game.pat"},
      // Drive and network paths.
      {L"C:/" + dir + L"/x.pat", L"C:\\" + dir + L"\\x.pat", L"\\\\?\\C:\\" + dir + L"\\x.pat"},
      {L"\\\\server\\share\\" + dir + L"\\x.pat", L"\\\\server\\share\\" + dir + L"\\x.pat",
       L"\\\\?\\UNC\\server\\share\\" + dir + L"\\x.pat"},
      {L"//server/share/" + dir + L"/x.pat", L"\\\\server\\share\\" + dir + L"\\x.pat",
       L"\\\\?\\UNC\\server\\share\\" + dir + L"\\x.pat"},
      // Already extended, or a device: as typed.
      {L"\\\\?\\C:\\" + dir + L"\\x.pat", L"\\\\?\\C:\\" + dir + L"\\x.pat",
       L"\\\\?\\C:\\" + dir + L"\\x.pat"},
      {L"\\\\.\\" + dir, L"\\\\.\\" + dir, L"\\\\.\\" + dir},
      // Without a full path (GetFullPathNameW failed): as typed, for
      // Windows to refuse.
      {std::wstring(300, L'x'), L"", std::wstring(300, L'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(long_path_form(c.path, c.full_path), c.result)
        << std::string(c.path.begin(), c.path.end());
  }
}

TEST(LongPathFormTest, TheLimitIsMaxPathCountingTheTerminatingZero) {
  std::wstring longest_plain = L"C:\\" + std::wstring(256, L'x');  // 259 units
  std::wstring too_long = longest_plain + L"x";
  EXPECT_EQ(long_path_form(longest_plain, longest_plain), longest_plain);
  EXPECT_EQ(long_path_form(too_long, too_long), L"\\\\?\\" + too_long);
}

}  // namespace
