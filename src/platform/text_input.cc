#include "platform/text_input.h"

#include <cstring>

namespace {
constexpr char kEndOfText = 0x1A;
}  // namespace

TextInput::TextInput(ByteSource& source, std::size_t block_size)
    : source_(source), buffer_(block_size) {}

bool TextInput::read_line(std::string_view* line) {
  for (;;) {
    char* data = buffer_.data();
    auto* lf = static_cast<char*>(
        std::memchr(data + scanned_, '\n', end_ - scanned_));
    if (lf != nullptr) {
      std::size_t length = static_cast<std::size_t>(lf - (data + begin_));
      if (length > 0 && data[begin_ + length - 1] == '\r') --length;
      *line = std::string_view(data + begin_, length);
      begin_ = scanned_ = static_cast<std::size_t>(lf - data) + 1;
      return true;
    }
    scanned_ = end_;
    if (at_end_) {
      if (begin_ == end_ || failed_) return false;
      // The last line has no line end; a CR at its end is a lone CR.
      *line = std::string_view(data + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    fill();
  }
}

void TextInput::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  // Only a line longer than the buffer makes it grow.
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);

  char* block = buffer_.data() + end_;
  std::ptrdiff_t count = source_.read(block, buffer_.size() - end_);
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
