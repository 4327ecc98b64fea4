#include "platform/text_output.h"

TextOutput::TextOutput(ByteSink& sink, std::size_t buffer_size)
    : sink_(sink), buffer_(buffer_size) {}

void TextOutput::write_lines(std::string_view text) {
  while (!text.empty()) {
    const auto* lf =
        static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    if (lf == nullptr) {
      append(text.data(), text.size());
      return;
    }
    std::size_t length = static_cast<std::size_t>(lf - text.data());
    append(text.data(), length);
    append("\r\n", 2);
    text.remove_prefix(length + 1);
  }
}

bool TextOutput::flush() {
  // After a failure the buffer is only emptied: nothing more goes out.
  if (!failed_ && used_ > 0 && !sink_.write(buffer_.data(), used_)) {
    failed_ = true;
  }
  used_ = 0;
  return !failed_;
}

void TextOutput::append_past_buffer(const char* data, std::size_t size) {
  flush();
  if (size > buffer_.size()) {
    if (!failed_ && !sink_.write(data, size)) failed_ = true;
    return;
  }
  std::memcpy(buffer_.data(), data, size);
  used_ = size;
}
