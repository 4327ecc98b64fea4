#include "text/text_output.h"

TextOutput::TextOutput(ByteSink& sink, std::size_t buffer_size)
    : sink_(sink),
      buffer_(new char[buffer_size]),
      end_(buffer_.get()),
      limit_(buffer_.get() + buffer_size) {}

bool TextOutput::flush() {
  // After a failure the buffer is only emptied: nothing more goes out.
  std::size_t size = static_cast<std::size_t>(end_ - buffer_.get());
  if (!failed_ && size > 0 && !sink_.write(buffer_.get(), size)) failed_ = true;
  end_ = buffer_.get();
  return !failed_;
}

void TextOutput::write_past_buffer(std::string_view text) {
  flush();
  if (text.size() <= static_cast<std::size_t>(limit_ - end_)) {
    write(text);
  } else if (!failed_ && !sink_.write(text.data(), text.size())) {
    failed_ = true;
  }
}
