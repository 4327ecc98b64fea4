#ifndef CHTCONV_TEXT_TEXT_OUTPUT_H_
#define CHTCONV_TEXT_TEXT_OUTPUT_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "text/byte_stream.h"

// Text fixed when the program is built, with every LF already turned into
// CR LF, so that writing it is a plain copy. It holds up to kCapacity bytes
// after that translation, enough for the writer's pieces of fixed text;
// longer text stops the build, as the translation runs at compile time and
// may not write past the array. Its bytes are readable up to kCapacity, so
// that it may be copied in blocks larger than the text.
class DosText {
 public:
  static constexpr std::size_t kCapacity = 32;

  template <std::size_t N>
  explicit consteval DosText(const char (&text)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (text[i] == '\n') bytes_[size_++] = '\r';
      bytes_[size_++] = text[i];
    }
  }
  constexpr std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t size_ = 0;
};

// Writes DOS text to a byte sink: text whose lines end in CR LF goes out
// as it stands. Fixed text comes as DosText, translated when the program
// is built. Text is gathered in a large buffer and written in big blocks.
// The first failed write is remembered and everything after it is dropped.
class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
  static constexpr std::size_t kScratchSize = 32;

  explicit TextOutput(ByteSink& sink, std::size_t buffer_size = kBufferSize);

  void write(std::string_view text) {
    if (text.empty()) return;  // an empty view may have no bytes at all
    if (char* room = reserve(text.size())) {
      std::memcpy(room, text.data(), text.size());
    } else {
      write_past_buffer(text);
    }
  }
  void write(const DosText& text) { write(text.view()); }

  // Reserves `size` bytes at the end of the buffer, flushing it first if
  // they don't fit, and returns where they start: the caller fills them
  // all, with DOS text. Null when `size` is more than the buffer holds.
  // The caller may write up to kScratchSize bytes past them too, which the
  // buffer always has room for: they are scratch, written over by the next
  // text or never written out. That lets a copy of a fixed size stand in
  // for one of the exact size.
  char* reserve(std::size_t size) {
    if (size > static_cast<std::size_t>(limit_ - end_)) {
      flush();
      if (size > static_cast<std::size_t>(limit_ - end_)) return nullptr;
    }
    char* start = end_;
    end_ += size;
    return start;
  }

  // Writes out what is buffered. False when any write has failed.
  bool flush();

  bool failed() const { return failed_; }

 private:
  // Text larger than the whole buffer goes straight to the sink.
  void write_past_buffer(std::string_view text);

  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;
  char* end_;    // end of the buffered text
  char* limit_;  // end of the buffer, but for kScratchSize bytes past it
  bool failed_ = false;
};

#endif  // CHTCONV_TEXT_TEXT_OUTPUT_H_
