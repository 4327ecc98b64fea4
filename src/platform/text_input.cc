#include "platform/text_input.h"

#include <cstring>

namespace {
constexpr char kEndOfText = 0x1A;
}  // namespace

TextInput::TextInput(ByteSource& source, std::size_t block_size)
    : source_(source), buffer_(block_size) {}

bool TextInput::read_line(std::string_view* line) {
  char* data = buffer_.data();
  while (!find_line_end()) {
    if (at_end_) {
      if (begin_ == end_ || failed_) return false;
      // The last line has no line end; a CR at its end is a lone CR.
      *line = std::string_view(data + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    fill();
    data = buffer_.data();
  }
  std::size_t length = line_end_ - begin_;
  if (length > 0 && data[line_end_ - 1] == '\r') --length;
  *line = std::string_view(data + begin_, length);
  begin_ = scanned_ = line_end_ + 1;
  line_end_ = kUnknown;
  return true;
}

bool TextInput::find_line_end() {
  if (line_end_ == kUnknown) {
    char* data = buffer_.data();
    const auto* lf = static_cast<const char*>(std::memchr(data + scanned_, '\n', end_ - scanned_));
    if (lf == nullptr) {
      scanned_ = end_;
      return false;
    }
    line_end_ = static_cast<std::size_t>(lf - data);
  }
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
