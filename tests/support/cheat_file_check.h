#ifndef CHTCONV_TESTS_SUPPORT_CHEAT_FILE_CHECK_H_
#define CHTCONV_TESTS_SUPPORT_CHEAT_FILE_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>

// Checks the shape of a whole Tavrin cheat file as the writer makes it: it
// is empty or a run of records, each the five CR LF lines
//   [index]  Name=name  0=Off  1=On,codes  (empty)
// with indices counting up from 0 without gaps, a code list that is not
// empty, and no CR or LF inside a name or a code list.
struct CheatFileShape {
  std::int64_t records = 0;
  std::string fault;  // what is wrong, empty when nothing is
};

CheatFileShape check_cheat_file(std::string_view bytes);

#endif  // CHTCONV_TESTS_SUPPORT_CHEAT_FILE_CHECK_H_
