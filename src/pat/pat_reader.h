#ifndef CHTCONV_PAT_PAT_READER_H_
#define CHTCONV_PAT_PAT_READER_H_

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"
#include "pat/text_field.h"
#include "text/byte_masks.h"
#include "text/text_input.h"

// What a conversion tells about how it reads a list: nothing. Every call
// is empty and inlined away, so the conversion compiles as if there were
// none. A checker (pat/list_check.h) has the same calls and notes each
// thing the reader does that the author may not have meant.
struct UnobservedReading {
  // Each line read, blank ones too, in order.
  void line_read(const TextInput::Line& /*line*/) {}
  // The line just read starts a cheat, and holds only a code.
  void code_only_cheat() {}
  // The entry that started is a pair or a group.
  void pair_opens() {}
  void group_opens() {}
  // The line just read is a pair's second line, scanned for "/".
  void pair_second_line() {}
  // The line just read is a group line whose rest after the code, where
  // `filled` is 2, is `tail`.
  void group_line(std::string_view /*tail*/, int /*filled*/) {}
  // A code was appended to the entry's code list.
  void code_appended() {}
  // The input ended where a pair's second line or a group's closer was due.
  void pair_cut_short() {}
  void group_cut_short() {}
};

// Turns the lines of a PAT cheat list into entries: a single line, a pair
// tied by "\_" and "/", or a group opened by "|\" and closed by "|/".
// Blank lines and skip lines ("NOTA-CODE") carry no entry. The reader
// tells `Observer` how it reads each line (see UnobservedReading); the
// conversion's reader, PatReader, tells no one. It scans lines with the
// patterns of `Patterns` (see reader_patterns::Patterns).
template <typename Observer, typename Patterns = reader_patterns::Patterns>
class BasicPatReader {
 public:
  explicit BasicPatReader(TextInput& input, Observer observer = {})
      : input_(input), observer_(std::move(observer)) {}

  // Moves to the next entry, reading the further lines of a pair or group
  // and passing over the lines that carry none. False at the end of the
  // input. Inlined: it runs once an entry.
  [[gnu::always_inline]] bool next() {
    // A first line is scanned with "%s\t%s" into the code list and the
    // name. That pattern is the start of the single-line pattern, so one
    // scan with the longer one serves both: its first two fields are what
    // the shorter one takes, and a single line needs no second pass.
    while (const int filled = scan_next_line<Patterns::kSingleLine>(first_line_)) {
      if (process_entry(first_line_, filled)) return true;
    }
    return false;
  }

  Observer& observer() { return observer_; }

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
      observer_.line_read(read);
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
  [[gnu::noinline]] void append_code();

  TextInput& input_;
  Entry entry_;
  // What the scan of an entry's first line takes: kept here rather than
  // made anew, and emptied, for every line.
  Taken first_line_;
  // Last, so that an empty one moves no other member.
  [[no_unique_address]] Observer observer_;
};

// The reader of the conversion. Its steps out of line are in
// pat_reader_steps.h, made for it in pat_reader.cc.
using PatReader = BasicPatReader<UnobservedReading>;

#endif  // CHTCONV_PAT_PAT_READER_H_
