#ifndef CHTCONV_PAT_PAT_READER_H_
#define CHTCONV_PAT_PAT_READER_H_

#include <string_view>

#include "pat/scan_pattern.h"
#include "pat/text_field.h"
#include "pat/usual_line_scan.h"
#include "text/byte_masks.h"
#include "text/text_input.h"

// Turns the lines of a PAT cheat list into entries: a single line, a pair
// tied by "\_" and "/", or a group opened by "|\" and closed by "|/".
// Blank lines and skip lines ("NOTA-CODE") carry no entry.
class PatReader {
 public:
  explicit PatReader(TextInput& input) : input_(input) {}

  // Moves to the next entry, reading the further lines of a pair or group
  // and passing over the lines that carry none. False at the end of the
  // input. Inlined: it runs once an entry.
  [[gnu::always_inline]] bool next() {
    while (read_line()) {
      if (process_entry()) return true;
    }
    return false;
  }

  // The current entry. Valid until the next call of next().
  std::string_view name() const { return entry_.name.view(); }
  std::string_view codes() const { return entry_.codes.view(); }

 private:
  // The fields the scans fill. They are never cleared, and a scan writes
  // only the fields it reaches: a field a line leaves out keeps its value
  // from the lines before, across entries too. So a line with a code and
  // no name takes the name of the cheat before it. Clearing the fields
  // between entries would change the output.
  struct Entry {
    TextField codes;  // the entry's code list, ", " between codes
    TextField code;   // the code of the line just scanned
    // The token before a name. Nothing reads it, but a scan fills its
    // fields in order, and the name comes after it.
    TextField marker;
    TextField name;  // the entry's name
    TextField tail;  // the rest of a group line after its code

    // Copies the fields that still point into the input's lines.
    void keep() {
      for (TextField* field : {&codes, &code, &marker, &name, &tail}) field->keep();
    }
  };

  // Moves to the next line that is not blank. Blank lines carry no cheat
  // and are passed over wherever they stand. False at the end of the input.
  // Inlined: it runs once a line, and most of its calls take a few steps.
  [[gnu::always_inline]] bool read_line() {
    std::string_view line;
    ByteMasks::Line masks;
    do {
      // The fields point into the lines read so far; before those move,
      // the fields take copies.
      if (!input_.read_line(&line, [this] { entry_.keep(); })) return false;
      masks = input_.masks_of(line);
    } while (is_blank(line, masks));
    line_ = line;
    line_masks_ = masks;
    return true;
  }

  // Processes the entry that starts with the current line, reading the
  // further lines of a pair or group. False for a skip line, which yields
  // no entry.
  bool process_entry();

  // Kept out of line: most entries are single lines, and the loop over
  // them stays small enough to inline what it runs for each.
  [[gnu::noinline]] void complete_pair();
  [[gnu::noinline]] void complete_group();
  void append_code();

  TextInput& input_;
  std::string_view line_;
  ByteMasks::Line line_masks_;
  Entry entry_;
};

#endif  // CHTCONV_PAT_PAT_READER_H_
