#ifndef CHTCONV_PAT_PAT_READER_H_
#define CHTCONV_PAT_PAT_READER_H_

#include <string_view>

#include "pat/scan_pattern.h"
#include "pat/text_field.h"
#include "text/text_input.h"

// The fields the reader fills while it scans lines. They are never cleared:
// a scan writes only the fields it reaches, so a line that leaves one out
// inherits it from the lines before, across entries too.
struct EntryState {
  TextField codes;   // the entry's code list, ", " between codes
  TextField code;    // the code of the line just scanned
  TextField marker;  // the token before a name; never used
  TextField name;    // the entry's name
  TextField tail;    // the rest of a group line after its code

  // Copies the fields that still point into the input's lines.
  void keep() {
    for (TextField* field : {&codes, &code, &marker, &name, &tail}) field->keep();
  }
};

enum class EntryKind { kSkip, kComplete };

// Turns the lines of a PAT cheat list into entries: a single line, a pair
// tied by "\_" and "/", or a group opened by "|\" and closed by "|/".
class PatReader {
 public:
  explicit PatReader(TextInput& input) : input_(input) {}

  // Moves to the next line that is not blank. Blank lines carry no cheat
  // and are passed over wherever they stand. False at the end of the input.
  // Inlined: it runs once a line, and most of its calls take a few steps.
  [[gnu::always_inline]] bool read_line() {
    std::string_view line;
    do {
      // The fields point into the lines read so far; before those move,
      // the fields take copies.
      if (!input_.read_line(&line, [this] { entry_.keep(); })) return false;
    } while (is_blank(line));
    line_ = line;
    return true;
  }

  // Processes the entry that starts with the current line, reading the
  // further lines of a pair or group. A skip line ("NOTA-CODE") yields no
  // entry.
  EntryKind process_entry();

  const EntryState& entry() const { return entry_; }

 private:
  // Kept out of line: most entries are single lines, and the loop over
  // them stays small enough to inline what it runs for each.
  [[gnu::noinline]] void complete_pair();
  [[gnu::noinline]] void complete_group();
  void append_code();

  TextInput& input_;
  std::string_view line_;
  EntryState entry_;
};

#endif  // CHTCONV_PAT_PAT_READER_H_
