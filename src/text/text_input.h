#ifndef CHTCONV_TEXT_TEXT_INPUT_H_
#define CHTCONV_TEXT_TEXT_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "text/byte_stream.h"

// Reads a byte source as DOS text, line by line: a CR LF pair or a lone LF
// ends a line, a lone CR is an ordinary character, and a 0x1A byte ends the
// input. The source is read in large blocks and lines are handed out in
// place, so memory grows with the longest line, never with the input. A
// line that does not fit in memory throws std::bad_alloc.
//
// The first bytes of the input may be an encoding mark rather than text: a
// UTF-8 byte-order mark (EF BB BF) is passed over, and an input that starts
// as UTF-16 text (FF FE or FE FF) is
// refused as a failed read, since every line of it would be read wrong.
class TextInput {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{128} * 1024;
  // The smallest block for an input that expects to be small: sizes the
  // system gives for some files (under /proc, say) are not to be trusted.
  static constexpr std::size_t kSmallestBlock = 4096;

  // Reads blocks of up to `block_size` bytes; an input that expects fewer
  // bytes starts with a block just large enough to take them in one read.
  explicit TextInput(ByteSource& source, std::size_t block_size = kBlockSize);

  // Points `line` at the next line, without its line end. The lines read
  // so far stay in place until the input has to read more, which moves or
  // frees them: it calls `before_moving_lines` first, so that whoever still
  // points into them can take copies. False at the end of the input or
  // once a read has failed; `line` is then left alone.
  template <typename BeforeMovingLines>
  bool read_line(std::string_view* line, BeforeMovingLines before_moving_lines) {
    const char* lf = find_line_end();
    if (lf == nullptr) {
      if (!at_end_) before_moving_lines();
      lf = read_to_line_end();
      if (lf == nullptr) return take_last_line(line);
    }
    const char* start = buffer_.get() + begin_;
    const char* stop = lf;
    if (stop != start && stop[-1] == '\r') --stop;
    *line = std::string_view(start, static_cast<std::size_t>(stop - start));
    begin_ = static_cast<std::size_t>(lf - buffer_.get()) + 1;
    return true;
  }
  bool read_line(std::string_view* line) {
    return read_line(line, [] {});
  }

  // Why reading stopped short, where it did.
  enum class Failure : std::uint8_t { kNone, kRead, kUtf16 };

  bool failed() const { return failure_ != Failure::kNone; }
  Failure failure() const { return failure_; }
  // True once a UTF-8 byte-order mark at the start was passed over.
  bool passed_over_byte_order_mark() const { return passed_over_byte_order_mark_; }

  // Where a 0x1A byte ended the input: the line it stands in, counted as
  // lines are handed out (the line after the last one handed out, when it
  // starts a line), and what the source still held after it.
  struct EndMark {
    bool starts_line = false;
    std::uint64_t bytes_after = 0;
    std::uint64_t lines_after = 0;  // the lines after the mark's own line that they hold
  };
  // True once the input ended at a 0x1A byte.
  bool ended_at_end_mark() const { return ended_at_end_mark_; }
  // Reads what the source holds after the 0x1A, to count it: for a report
  // of it, once the lines are read, since a conversion never looks past the
  // mark. A failed read counts what came before it.
  EndMark read_past_end_mark();

 private:
  // The LF that ends the next line, if the bytes read hold it. A line that
  // arrives in many reads is searched only where it grew.
  const char* find_line_end() {
    const std::size_t from = begin_ > searched_ ? begin_ : searched_;
    const void* lf = std::memchr(buffer_.get() + from, '\n', end_ - from);
    if (lf == nullptr) searched_ = end_;
    return static_cast<const char*>(lf);
  }
  // Reads blocks until one holds the LF that ends the next line; null when
  // the input ends first.
  const char* read_to_line_end();
  // Hands out the last line, which has no line end.
  bool take_last_line(std::string_view* line);
  // Makes room and reads the next block behind the unread bytes.
  void fill();
  // Ends the input at the 0x1A byte `mark` of the `count` bytes just read
  // at `block`, and counts those after it; returns the bytes before it.
  std::size_t end_at_mark(const char* block, std::size_t count, const char* mark);
  // Moves the bytes read to a buffer of `capacity` bytes.
  void grow(std::size_t capacity);
  // Looks at the first bytes for an encoding mark, once there are enough of
  // them to tell.
  void check_start();

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;  // never filled with zeros first
  std::size_t capacity_;
  std::size_t block_size_;         // the capacity to grow to at least
  bool last_read_filled_ = false;  // the last read took all the room it had
  std::size_t begin_ = 0;          // first unread byte
  std::size_t end_ = 0;            // end of the bytes read
  std::size_t searched_ = 0;       // no LF from begin_ up to here, if beyond it
  bool at_end_ = false;
  Failure failure_ = Failure::kNone;
  // Until the first bytes are told apart from an encoding mark, no line is
  // handed out; the first fill mostly tells at once.
  bool start_checked_ = false;
  bool passed_over_byte_order_mark_ = false;
  bool ended_at_end_mark_ = false;
  EndMark end_mark_;  // its lines_after counts the LFs after the mark until it is asked for
  bool after_mark_ends_line_ = true;  // the last byte counted after the mark is an LF
};

// Whether TextInput refuses an input that starts with `start` (all of it,
// or as many of its first bytes as a reader looks at first) as UTF-16
// text: for a caller that tells what a file is before converting it, by
// the same rule.
bool refused_as_utf16(std::string_view start);

#endif  // CHTCONV_TEXT_TEXT_INPUT_H_
