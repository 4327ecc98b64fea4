#ifndef CHTCONV_PAT_PAT_READER_H_
#define CHTCONV_PAT_PAT_READER_H_

#include <array>
#include <span>
#include <string_view>

#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"
#include "pat/text_field.h"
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
    // A first line is scanned with "%s\t%s" into the code list and the
    // name. That pattern is the start of the single-line pattern, so one
    // scan with the longer one serves both: its first two fields are what
    // the shorter one takes, and a single line needs no second pass.
    while (const int filled = scan_next_line<reader_patterns::kSingleLine>(first_line_)) {
      if (process_entry(first_line_, filled)) return true;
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

  // The fields a scan takes, before they are stored.
  using Taken = std::array<std::string_view, 3>;

  // Reads the next line that is not blank and scans it with kPattern: the
  // number of fields filled, or 0 at the end of the input. Blank lines
  // carry no cheat and are passed over wherever they stand; they are the
  // lines every pattern of the reader fills no field from, as each starts
  // with "%s", so the scan itself tells them. `line`, where given, is set
  // to the line and its masks, for a second scan of it. Inlined: it runs
  // once a line.
  template <const ScanPattern& kPattern>
  [[gnu::always_inline]] int scan_next_line(std::span<std::string_view> fields,
                                            TextInput::Line* line = nullptr) {
    TextInput::Line read;
    int filled;
    do {
      // The fields point into the lines read so far; before those move,
      // the fields take copies.
      if (!input_.read_line(&read, [this] { entry_.keep(); })) return 0;
      filled = ScanPattern::scan_fixed<kPattern>(read.text, read.masks, fields);
    } while (filled == 0);
    if (line != nullptr) *line = read;
    return filled;
  }

  // Processes the entry whose first line filled `filled` fields of
  // `taken`, reading the further lines of a pair or group. False for a
  // skip line, which yields no entry.
  bool process_entry(const Taken& taken, int filled);

  // Kept out of line: most entries are single lines, and the loop over
  // them stays small enough to inline what it runs for each.
  [[gnu::noinline]] void complete_pair();
  [[gnu::noinline]] void complete_group();
  void append_code();

  TextInput& input_;
  Entry entry_;
  // What the scan of an entry's first line takes: kept here rather than
  // made anew, and emptied, for every line.
  Taken first_line_;
};

#endif  // CHTCONV_PAT_PAT_READER_H_
