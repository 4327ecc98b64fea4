#include "text/text_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

constexpr char kEndOfText = 0x1A;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndian = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndian = "\xFE\xFF";

std::size_t first_capacity(const ByteSource& source, std::size_t block_size) {
  const auto expected = source.expected_size();
  if (!expected || *expected >= block_size) return block_size;
  // One byte more than expected, so that a single read takes the whole
  // input without filling the buffer.
  return std::min(block_size,
                  std::max(static_cast<std::size_t>(*expected) + 1, TextInput::kSmallestBlock));
}

// Whether `start`, the first bytes of the input, is text in UTF-16 without
// a byte-order mark: its first two characters, being ASCII as a list's
// codes and marks are, each have a zero byte beside them, little- or
// big-endian. A list in a single-byte encoding or UTF-8 never starts so: its
// first line would end at the first zero byte. `complete` is false while
// fewer than four bytes may still become more.
bool starts_as_utf16(std::string_view start, bool* complete) {
  bool little = true;
  bool big = true;
  for (std::size_t i = 0; i < 4 && i < start.size(); ++i) {
    const bool zero = start[i] == '\0';
    little = little && zero == (i % 2 == 1);
    big = big && zero == (i % 2 == 0);
  }
  *complete = start.size() >= 4 || !(little || big);
  return start.size() >= 4 && (little || big);
}

}  // namespace

TextInput::TextInput(ByteSource& source, std::size_t block_size)
    : source_(source), capacity_(first_capacity(source, block_size)), block_size_(block_size) {
  buffer_.reset(new char[capacity_]);
}

const char* TextInput::read_to_line_end() {
  while (!at_end_) {
    fill();
    if (!start_checked_) continue;  // no line before the encoding is known
    if (const char* lf = find_line_end()) return lf;
  }
  return nullptr;
}

bool TextInput::take_last_line(std::string_view* line) {
  if (begin_ == end_ || failed()) return false;
  // The last line has no line end; a CR at its end is a lone CR.
  *line = std::string_view(buffer_.get() + begin_, end_ - begin_);
  begin_ = end_;
  return true;
}

void TextInput::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    searched_ = searched_ > begin_ ? searched_ - begin_ : 0;
    begin_ = 0;
  }
  // A line longer than the buffer makes it grow; so does an input that
  // proves longer than it expected.
  if (end_ == capacity_) {
    grow(2 * capacity_);
  } else if (last_read_filled_ && capacity_ < block_size_) {
    grow(block_size_);
  }

  char* block = buffer_.get() + end_;
  std::ptrdiff_t count = source_.read(block, capacity_ - end_);
  last_read_filled_ = count == static_cast<std::ptrdiff_t>(capacity_ - end_);
  if (count <= 0) {
    if (count < 0) failure_ = Failure::kRead;
    at_end_ = true;
  } else {
    std::size_t taken = static_cast<std::size_t>(count);
    if (const void* mark = std::memchr(block, kEndOfText, taken)) {
      taken = end_at_mark(block, taken, static_cast<const char*>(mark));
    }
    end_ += taken;
  }
  if (!start_checked_) check_start();
}

std::size_t TextInput::end_at_mark(const char* block, std::size_t count, const char* mark) {
  at_end_ = true;  // nothing after 0x1A is read as text
  ended_at_end_mark_ = true;
  const std::size_t before = static_cast<std::size_t>(mark - block);
  // The bytes read before this read and not handed out hold no LF: they
  // are the start of the mark's line.
  end_mark_.starts_line = before > 0 ? block[before - 1] == '\n' : begin_ == end_;
  const std::string_view after(mark + 1, count - before - 1);
  end_mark_.bytes_after = after.size();
  end_mark_.lines_after = static_cast<std::uint64_t>(std::count(after.begin(), after.end(), '\n'));
  if (!after.empty()) after_mark_ends_line_ = after.back() == '\n';
  return before;
}

TextInput::EndMark TextInput::read_past_end_mark() {
  if (!ended_at_end_mark_) return {};
  // In a buffer of its own: the lines handed out may still be looked at.
  std::unique_ptr<char[]> buffer(new char[kSmallestBlock]);
  for (;;) {
    const std::ptrdiff_t count = source_.read(buffer.get(), kSmallestBlock);
    if (count <= 0) break;
    const std::string_view bytes(buffer.get(), static_cast<std::size_t>(count));
    end_mark_.bytes_after += bytes.size();
    end_mark_.lines_after +=
        static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    after_mark_ends_line_ = bytes.back() == '\n';
  }
  // The first LF ends the mark's own line; a last line may have none.
  EndMark mark = end_mark_;
  if (mark.lines_after > 0 && after_mark_ends_line_) --mark.lines_after;
  return mark;
}

void TextInput::grow(std::size_t capacity) {
  // No object is larger than PTRDIFF_MAX bytes: a line that needs more is
  // out of memory like one the allocator refuses, and doubling the buffer
  // never wraps around (on 32 bits it could).
  if (capacity > PTRDIFF_MAX) throw std::bad_alloc();
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::memcpy(buffer.get(), buffer_.get(), end_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
}

void TextInput::check_start() {
  // No line has been handed out yet: read_to_line_end() waits for this.
  const std::string_view start(buffer_.get(), end_);
  bool utf16_known = false;
  const bool utf16 = starts_as_utf16(start, &utf16_known);
  if (start.starts_with(kUtf16LittleEndian) || start.starts_with(kUtf16BigEndian) || utf16) {
    failure_ = Failure::kUtf16;
    at_end_ = true;
    end_ = 0;  // nothing of it is handed out
    searched_ = 0;
  } else if (start.starts_with(kByteOrderMark)) {
    begin_ = kByteOrderMark.size();
    passed_over_byte_order_mark_ = true;
  } else if (!at_end_ &&
             (kByteOrderMark.starts_with(start) || start == kUtf16LittleEndian.substr(0, 1) ||
              start == kUtf16BigEndian.substr(0, 1) || !utf16_known)) {
    return;  // a short read: the next one tells
  }
  start_checked_ = true;
}

bool refused_as_utf16(std::string_view start) {
  MemorySource source(start);
  TextInput input(source);
  std::string_view line;
  input.read_line(&line);
  return input.failure() == TextInput::Failure::kUtf16;
}
