#ifndef CHTCONV_PLATFORM_TEXT_OUTPUT_H_
#define CHTCONV_PLATFORM_TEXT_OUTPUT_H_

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"

// Text fixed when the program is built, with every LF already turned into
// CR LF, so that writing it is a plain copy.
class DosText {
 public:
  template <std::size_t N>
  explicit consteval DosText(const char (&text)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (text[i] == '\n') bytes_[size_++] = '\r';
      bytes_[size_++] = text[i];
    }
  }
  constexpr std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, 32> bytes_{};
  std::size_t size_ = 0;
};

// Writes DOS text to a byte sink: every LF goes out as CR LF. Text is
// gathered in a large buffer and written in big blocks. The first failed
// write is remembered and everything after it is dropped.
class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  explicit TextOutput(ByteSink& sink, std::size_t buffer_size = kBufferSize);

  void write(std::string_view text) {
    if (text.empty()) return;
    if (std::memchr(text.data(), '\n', text.size()) == nullptr) {
      append(text.data(), text.size());
    } else {
      write_lines(text);
    }
  }
  void write(const DosText& text) { append(text.view().data(), text.view().size()); }

  // Writes a number in decimal, straight into the buffer when it has room.
  void write_number(std::int64_t number) {
    constexpr std::size_t kMaxLength = 20;  // 19 digits and a sign
    if (buffer_.size() - used_ >= kMaxLength) {
      char* digits = buffer_.data() + used_;
      used_ += static_cast<std::size_t>(std::to_chars(digits, digits + kMaxLength, number).ptr - digits);
    } else {
      char digits[kMaxLength];
      append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + kMaxLength, number).ptr - digits));
    }
  }

  // Writes out what is buffered. False when any write has failed.
  bool flush();

  bool failed() const { return failed_; }

 private:
  void write_lines(std::string_view text);
  void append(const char* data, std::size_t size) {
    if (size <= buffer_.size() - used_) {
      std::memcpy(buffer_.data() + used_, data, size);
      used_ += size;
    } else {
      append_past_buffer(data, size);
    }
  }
  void append_past_buffer(const char* data, std::size_t size);

  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

#endif  // CHTCONV_PLATFORM_TEXT_OUTPUT_H_
