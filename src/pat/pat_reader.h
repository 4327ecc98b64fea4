#ifndef CHTCONV_PAT_PAT_READER_H_
#define CHTCONV_PAT_PAT_READER_H_

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "pat/text_field.h"
#include "text/text_input.h"

// The PAT reader: turns the lines of a cheat list into entries, a name and
// its code list each. The whole reading is in pat_reader.cc, top to bottom:
// how a line is scanned, what each shape of line means, and how a pair or
// a group of lines becomes one entry.

// White space as the C library's scanf sees it in the "C" locale: blank,
// TAB, LF, VT, FF and CR. It separates a line's code, marker and name.
constexpr bool is_scan_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The words of the format.
namespace pat_marks {

inline constexpr std::string_view kSkipCode = "NOTA-CODE";  // a line that carries no cheat
inline constexpr std::string_view kPairOpener = "\\_";
inline constexpr std::string_view kPairCloser = "/";
inline constexpr std::string_view kGroupOpener = "|\\";
inline constexpr std::string_view kMemberMark = "| |-";
inline constexpr std::string_view kBranchMark = "| |_";
inline constexpr std::string_view kBranchLineMark = "| |";
inline constexpr std::string_view kGroupCloser = "|/";
// Every mark that ties lines together.
inline constexpr std::array<std::string_view, 7> kTreeMarks = {
    kPairOpener, kPairCloser,     kGroupOpener, kMemberMark,
    kBranchMark, kBranchLineMark, kGroupCloser};

}  // namespace pat_marks

// What one scan did: the fields it filled, in order, and where it stopped
// and why: at the step of its pattern that failed (the pattern's
// step_count() when every step went through) and at the byte of the line
// it was at then (the line's size at its end). Small enough to come back
// in two registers.
struct ScanOutcome {
  int filled = 0;
  unsigned stop_step = 0;
  std::size_t stop_at = 0;
};

// A pattern of the C library's scanf, read once into the steps that scan a
// line with it as sscanf would (pat_reader.cc has the conventions and the
// reader's patterns). "%s" and "%[^\r\n]" are its only conversions; any
// other throws std::invalid_argument.
class ScanPattern {
 public:
  enum class Step : unsigned char {
    kSpace,    // white space: passes over any run of it, none included
    kLiteral,  // any other byte: must be the next byte of the line
    kToken,    // "%s"
    kNotCrLf,  // "%[^\r\n]"
  };

  explicit ScanPattern(std::string_view text);

  // Scans `line` and points `fields` at what the conversions take, in
  // order. The line ends at its first NUL byte, as a C string would. Fields
  // have no length limit. The scan stops at the first step that fails and
  // leaves the fields after it alone.
  ScanOutcome scan(std::string_view line, std::span<std::string_view> fields) const;

  std::string_view text() const { return text_; }
  unsigned step_count() const { return count_; }
  Step step(unsigned index) const { return steps_[index]; }
  // The byte a kLiteral step must match.
  char literal(unsigned index) const { return literals_[index]; }

 private:
  void add(Step step, char literal = 0);

  std::string_view text_;
  std::array<Step, 12> steps_{};
  std::array<char, 12> literals_{};
  unsigned count_ = 0;
};

// The patterns the reader scans with, for checks of the scans.
std::span<const ScanPattern* const> reader_patterns();

// What a line is to the reader, once scanned.
enum class LineRole : unsigned char {
  kSkip,         // a first line whose code is NOTA-CODE: no entry
  kSingle,       // a first line that is a whole entry
  kPairOpener,   // a first line that opens a pair
  kGroupOpener,  // a first line that opens a group
  kPairCloser,   // the line after a pair's opener, which ends the pair
  kGroupLine,    // a line after a group's opener, its code and the rest
  kMemberLine,   // the same line scanned again as a member ("| |-")
  kBranchLine,   // the line after a branch mark ("| |_")
};

// How the reader scanned a line, as it tells an observer: all that the
// reading made of the line, so that a report on it needs no scanning of
// its own.
struct Scan {
  LineRole role = LineRole::kSingle;
  std::string_view line;  // the line as the scans read it: up to its first NUL byte
  const ScanPattern* pattern = nullptr;
  ScanOutcome outcome;
  // The values of the pattern's fields after the scan, in the pattern's
  // order: the first outcome.filled are this line's, the others are what
  // the entry state held from earlier lines. The fields of a first line
  // are its code, the token after it (an opener's mark, a single line's
  // marker) and the name, which the token is too where no name follows.
  std::span<const std::string_view> fields;

  bool filled(std::size_t field) const { return static_cast<int>(field) < outcome.filled; }
  // Where a field this line filled starts in it, from 0.
  std::size_t offset(std::size_t field) const {
    return static_cast<std::size_t>(fields[field].data() - line.data());
  }
  // The step the scan stopped at, where it stopped before the end of its
  // pattern.
  bool stopped_at(ScanPattern::Step step) const {
    return outcome.stop_step < pattern->step_count() && pattern->step(outcome.stop_step) == step;
  }
};

// Told how the reader reads a list, line by line, for a report of what the
// reading made of it (chtconv --check, the web page). A conversion has
// none: the reader's calls to it are marked unlikely, which keeps them off
// the conversion's path (without the mark, testing for an observer cost a
// conversion 3% more time).
class ReadingObserver {
 public:
  virtual ~ReadingObserver() = default;
  // The input the lines come from, which the observer may ask what it
  // passed over; it outlives the reading.
  virtual void reading_from(TextInput& /*input*/) {}
  // Each physical line, blank ones too, as it is read, without its line
  // end; `scanned` is the same up to its first NUL byte, where the scans end.
  virtual void line_read(std::string_view /*line*/, std::string_view /*scanned*/) {}
  // The line just read was scanned so (a line of a group is scanned again
  // as a member).
  virtual void line_scanned(const Scan& /*scan*/) {}
  // An entry is complete, as the cheat file will have it.
  virtual void entry_completed(std::string_view /*name*/, std::string_view /*codes*/) {}
  // The input ended where a line of this role was due: a pair's second
  // line, a group's next line or a branch line. The entry is complete with
  // what it has.
  virtual void input_ended_before(LineRole /*role*/) {}
  // The input has ended, and every entry was handed out.
  virtual void list_ended() {}
};

// Reads entries from a text input; blank lines and skip lines
// ("NOTA-CODE") carry none.
class PatReader {
 public:
  explicit PatReader(TextInput& input, ReadingObserver* observer = nullptr)
      : input_(input), observer_(observer) {
    if (observer_ != nullptr) [[unlikely]]
      observer_->reading_from(input_);
  }

  // Moves to the next entry, reading the further lines of a pair or group
  // and passing over the lines that carry none. False at the end of the
  // input.
  bool next();

  // The current entry. Valid until the next call of next().
  std::string_view name() const { return state_[kName].view(); }
  std::string_view codes() const { return state_[kCodes].view(); }

 private:
  // The entry state: the fields the scans fill. They are never cleared,
  // and a scan writes only the fields it reaches: a field a line leaves out
  // keeps its value from the lines before, across entries too. So a line
  // with a code and no name takes the name of the cheat before it. They
  // are one array, so that each is kept before the line it points into
  // moves.
  enum Field : unsigned char {
    kCodes,   // the entry's code list, ", " between codes
    kCode,    // the code of the line just scanned, after an entry's first line
    kMarker,  // the token before a name; read, never used
    // The entry's name; the first scan of an entry's first line also puts
    // the token after the code here, so a line without a name leaves its
    // marker (or an opener's mark) as the name.
    kName,
    kTail,  // the rest of a group line after its code
    kFieldCount,
  };
  // The first line's fields: its code, then its marker, then its name.
  using Fields = std::array<std::string_view, 3>;

  ScanOutcome scan_next_line(const ScanPattern& pattern, Fields& fields);
  bool process_entry(const Fields& first, const ScanOutcome& outcome);
  void complete_pair();
  void complete_group();
  bool take_named_line(const ScanPattern& pattern, LineRole role);
  void store(const Fields& fields, int count, std::initializer_list<Field> into);
  void append_code();
  void tell(LineRole role, const ScanPattern& pattern, const Fields& fields,
            const ScanOutcome& outcome, std::initializer_list<Field> held);

  TextInput& input_;
  ReadingObserver* observer_;
  std::string_view line_;     // the line read last
  std::string_view scanned_;  // the same up to its first NUL, where an observer is told of it
  std::array<TextField, kFieldCount> state_;
};

#endif  // CHTCONV_PAT_PAT_READER_H_
