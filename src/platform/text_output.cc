#include "platform/text_output.h"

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

void TextOutput::append_past_buffer(const char* data, std::size_t size) {
  flush();
  if (size > static_cast<std::size_t>(limit_ - end_)) {
    if (!failed_ && !sink_.write(data, size)) failed_ = true;
    return;
  }
  std::memcpy(end_, data, size);
  end_ += size;
}
