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

// A pattern of the C library's scanf, read once into the steps that scan a
// line with it as sscanf would (pat_reader.cc has the conventions and the
// reader's patterns). "%s" and "%[^\r\n]" are its only conversions; any
// other throws std::invalid_argument.
class ScanPattern {
 public:
  explicit ScanPattern(std::string_view text);

  // Scans `line` and points `fields` at what the conversions take, in
  // order. The line ends at its first NUL byte, as a C string would. Fields
  // have no length limit. Returns how many fields were filled; the scan
  // stops at the first step that fails and leaves the fields after it
  // alone.
  int scan(std::string_view line, std::span<std::string_view> fields) const;

  std::string_view text() const { return text_; }

 private:
  enum class Step : unsigned char {
    kSpace,    // white space: passes over any run of it, none included
    kLiteral,  // any other byte: must be the next byte of the line
    kToken,    // "%s"
    kNotCrLf,  // "%[^\r\n]"
  };
  void add(Step step, char literal = 0);

  std::string_view text_;
  std::array<Step, 12> steps_{};
  std::array<char, 12> literals_{};
  std::size_t count_ = 0;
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

// One scan of a line: the line and the fields its pattern filled, in
// order (the fields it did not reach kept their values from lines before).
struct Scan {
  std::string_view line;
  std::span<const std::string_view> fields;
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
  // Each physical line, blank ones too, as it is read, without its line end.
  virtual void line_read(std::string_view /*line*/) {}
  // The line just read was scanned as a line of this role.
  virtual void line_scanned(LineRole /*role*/, const Scan& /*scan*/) {}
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
  std::string_view name() const { return name_.view(); }
  std::string_view codes() const { return codes_.view(); }

 private:
  // The first line's fields: its code, then its marker, then its name.
  using Fields = std::array<std::string_view, 3>;

  int scan_next_line(const ScanPattern& pattern, Fields& fields);
  bool process_entry(const Fields& first, int filled);
  void complete_pair();
  void complete_group();
  bool take_named_line(const ScanPattern& pattern, LineRole role);
  void append_code();
  void tell(LineRole role, const Fields& fields, int filled);

  TextInput& input_;
  ReadingObserver* observer_;
  std::string_view line_;  // the line read last

  // The entry state: the fields the scans fill. They are never cleared,
  // and a scan writes only the fields it reaches: a field a line leaves out
  // keeps its value from the lines before, across entries too. So a line
  // with a code and no name takes the name of the cheat before it.
  TextField codes_;   // the entry's code list, ", " between codes
  TextField code_;    // the code of the line just scanned
  TextField marker_;  // the token before a name; read, never used
  TextField name_;    // the entry's name
  TextField tail_;    // the rest of a group line after its code
};

#endif  // CHTCONV_PAT_PAT_READER_H_
