#ifndef CHTCONV_CHEATLIST_CHEAT_LIST_WRITER_H_
#define CHTCONV_CHEATLIST_CHEAT_LIST_WRITER_H_

#include <string_view>

#include "cheatlist/record_index.h"
#include "text/text_output.h"

// Writes one cheat as a numbered section of a Tavrin cheat file:
//   [index]
//   Name=name
//   0=Off
//   1=On,codes
//   (empty line)
// The name and the codes go out byte for byte. They are parts of lines,
// so they hold no LF.
void write_record(TextOutput& out, const RecordIndex& index, std::string_view name,
                  std::string_view codes);

#endif  // CHTCONV_CHEATLIST_CHEAT_LIST_WRITER_H_
