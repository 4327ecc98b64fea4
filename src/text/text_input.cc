#include "text/text_input.h"

#include <cstring>

namespace {
constexpr char kEndOfText = 0x1A;
}  // namespace

TextInput::TextInput(ByteSource& source, std::size_t block_size)
    : source_(source), buffer_(block_size + kPadding) {}

const char* TextInput::read_to_line_end() {
  while (!at_end_) {
    fill();
    if (const char* lf = find_line_end()) return lf;
  }
  return nullptr;
}

bool TextInput::take_last_line(std::string_view* line) {
  if (begin_ == end_ || failed_) return false;
  // The last line has no line end; a CR at its end is a lone CR.
  *line = std::string_view(buffer_.data() + begin_, end_ - begin_);
  begin_ = end_;
  return true;
}

void TextInput::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  // Only a line longer than the buffer makes it grow.
  if (end_ == capacity()) buffer_.resize(2 * capacity() + kPadding);

  char* block = buffer_.data() + end_;
  std::ptrdiff_t count = source_.read(block, capacity() - end_);
  if (count <= 0) {
    failed_ = count < 0;
    at_end_ = true;
    return;
  }
  auto* eof = static_cast<char*>(
      std::memchr(block, kEndOfText, static_cast<std::size_t>(count)));
  if (eof != nullptr) {
    count = eof - block;
    at_end_ = true;  // nothing after 0x1A is ever read
  }
  end_ += static_cast<std::size_t>(count);
}
