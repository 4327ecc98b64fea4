#include "text/text_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr char kEndOfText = 0x1A;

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
  buffer_.reset(new char[capacity_ + kPadding]);
  masks_.reserve(capacity_);
}

const char* TextInput::read_to_line_end() {
  while (!at_end_) {
    fill();
    if (const char* lf = find_line_end()) return lf;
  }
  return nullptr;
}

bool TextInput::take_last_line(Line* line) {
  if (begin_ == end_ || failed_) return false;
  // The last line has no line end; a CR at its end is a lone CR.
  *line = {std::string_view(buffer_.get() + begin_, end_ - begin_), masks_.line_at(begin_)};
  begin_ = end_;
  return true;
}

void TextInput::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    searched_ = searched_ > begin_ ? searched_ - begin_ : 0;
    begin_ = 0;
    unclassified_ = 0;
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
    failed_ = count < 0;
    at_end_ = true;
  } else {
    auto* eof = static_cast<char*>(std::memchr(block, kEndOfText, static_cast<std::size_t>(count)));
    if (eof != nullptr) {
      count = eof - block;
      at_end_ = true;  // nothing after 0x1A is ever read
    }
    end_ += static_cast<std::size_t>(count);
  }
  // The new bytes, and those that moved, are classified once, here.
  line_feeds_ahead_ = 0;
  masks_.classify(buffer_.get(), unclassified_, end_);
  unclassified_ = end_ / ByteMasks::kGroup * ByteMasks::kGroup;
}

void TextInput::grow(std::size_t capacity) {
  // No object is larger than PTRDIFF_MAX bytes: a line that needs more is
  // out of memory like one the allocator refuses, and doubling the buffer
  // never wraps around (on 32 bits it could).
  if (capacity > PTRDIFF_MAX - kPadding) throw std::bad_alloc();
  std::unique_ptr<char[]> buffer(new char[capacity + kPadding]);
  std::memcpy(buffer.get(), buffer_.get(), end_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
  masks_.reserve(capacity_);
  unclassified_ = 0;
}
