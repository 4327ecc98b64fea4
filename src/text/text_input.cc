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

}  // namespace

TextInput::TextInput(ByteSource& source, std::size_t block_size)
    : source_(source), capacity_(first_capacity(source, block_size)), block_size_(block_size) {
  buffer_.reset(new char[capacity_]);
}

const char* TextInput::read_to_line_end() {
  while (!at_end_) {
    fill();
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
    auto* eof = static_cast<char*>(std::memchr(block, kEndOfText, static_cast<std::size_t>(count)));
    if (eof != nullptr) {
      count = eof - block;
      at_end_ = true;  // nothing after 0x1A is ever read
    }
    end_ += static_cast<std::size_t>(count);
  }
  if (!start_checked_) check_start();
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
  // No line has been handed out yet: every byte read so far could still be
  // part of a mark, and none is a line feed.
  const std::string_view start(buffer_.get(), end_);
  if (start.starts_with(kUtf16LittleEndian) || start.starts_with(kUtf16BigEndian)) {
    failure_ = Failure::kUtf16;
    at_end_ = true;
    end_ = 0;  // nothing of it is handed out
    searched_ = 0;
  } else if (start.starts_with(kByteOrderMark)) {
    begin_ = kByteOrderMark.size();
    passed_over_byte_order_mark_ = true;
  } else if (!at_end_ &&
             (kByteOrderMark.starts_with(start) || start == kUtf16LittleEndian.substr(0, 1) ||
              start == kUtf16BigEndian.substr(0, 1))) {
    return;  // a short read: the next one tells
  }
  start_checked_ = true;
}
