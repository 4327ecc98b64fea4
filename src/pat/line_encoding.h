#ifndef CHTCONV_PAT_LINE_ENCODING_H_
#define CHTCONV_PAT_LINE_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a line's bytes outside ASCII say of its encoding.
struct LineBytes {
  enum class Kind : unsigned char {
    kAscii,      // no byte outside ASCII
    kUtf8,       // valid UTF-8, with enough characters outside ASCII to tell
    kShortUtf8,  // valid UTF-8, but too little of it to tell from a legacy encoding
    kOther,      // not UTF-8: a legacy encoding (windows-125x, Shift_JIS, GBK, ...)
  };
  Kind kind = Kind::kAscii;
  // From 0: the first byte outside ASCII, or for kOther the first byte that
  // is not UTF-8.
  std::size_t offset = 0;
};

LineBytes line_bytes(std::string_view line);

// Tells the line of a list saved in another encoding than its other lines
// outside ASCII: a line not UTF-8 among UTF-8 ones, or one of UTF-8 among
// lines in a legacy encoding. The list's encoding is that of its first two
// lines outside ASCII where they agree, else of the third, so the first of
// them may be told of only once the next ones are read: until then
// waiting_from() is the line from which findings wait. After the list's
// encoding is known, a line in another one is told of at once; a run of
// such lines with none in the list's encoding between them is one mistake
// (lists joined in two encodings), told at its first line. It keeps at
// most two lines' facts, whatever the list's size.
class EncodingVote {
 public:
  struct OddLine {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::string text;   // the line's, as a finding shows it
    bool utf8 = false;  // a line of UTF-8 among lines in a legacy encoding
  };

  // Each line as it is read: an odd line it makes known, perhaps an
  // earlier one.
  std::optional<OddLine> add(std::uint64_t line_number, std::string_view line);
  // What the lines read so far tell, at the list's end or when findings
  // have waited too long; later lines are then judged against it.
  std::optional<OddLine> settle();
  // The first line whose findings wait for what later lines tell; 0 for
  // none.
  std::uint64_t waiting_from() const { return state_ == State::kDecided ? 0 : first_.line; }

 private:
  enum class State : unsigned char { kNone, kOne, kSplit, kDecided };
  struct Seen {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::string text;
    bool utf8 = false;
  };
  static OddLine odd(const Seen& seen) { return {seen.line, seen.column, seen.text, seen.utf8}; }

  State state_ = State::kNone;
  bool list_utf8_ = false;  // once decided
  bool in_odd_run_ = false;
  Seen first_;
  Seen second_;
};

#endif  // CHTCONV_PAT_LINE_ENCODING_H_
