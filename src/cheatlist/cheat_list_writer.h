#ifndef CHTCONV_CHEATLIST_CHEAT_LIST_WRITER_H_
#define CHTCONV_CHEATLIST_CHEAT_LIST_WRITER_H_

#include <cstdint>
#include <string_view>

#include "text/text_output.h"

// Writes cheats as the numbered sections of a Tavrin cheat file, each
//   [index]
//   Name=name
//   0=Off
//   1=On,codes
//   (empty line)
// with indexes counting up from 0, and every line ended by CR LF.
class CheatListWriter {
 public:
  explicit CheatListWriter(TextOutput& out) : out_(out) {}

  // Writes the next record. The name and the codes go out byte for byte.
  // They are parts of lines, so they hold no LF.
  void write_record(std::string_view name, std::string_view codes);

 private:
  TextOutput& out_;
  std::uint64_t index_ = 0;
};

#endif  // CHTCONV_CHEATLIST_CHEAT_LIST_WRITER_H_
