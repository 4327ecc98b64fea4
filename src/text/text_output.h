#ifndef CHTCONV_TEXT_TEXT_OUTPUT_H_
#define CHTCONV_TEXT_TEXT_OUTPUT_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "text/byte_stream.h"

class DosText;

// Writes DOS text to a byte sink: text whose lines end in CR LF goes out
// as it stands. Fixed text comes as DosText, translated when the program
// is built. Text is gathered in a large buffer and written in big blocks.
// The first failed write is remembered and everything after it is dropped.
class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
  // The scratch bytes: whoever reserved bytes with reserve() may write up
  // to kScratchSize bytes past their end. It is safe because the buffer
  // has kScratchSize bytes past the limit that reserve() hands out up to,
  // so those writes stay inside it; and what lands past the reserved bytes
  // is not text: the next reserve() hands it out to be written over, and
  // flush() writes out only what was reserved. So a copy of a size fixed
  // when the program is built, up to kScratchSize bytes, may stand in for
  // one of the exact size, which costs more: the writer copies a record's
  // head (RecordHead) and its fixed text (DosText) so.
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
  void write(const DosText& text);

  // Reserves `size` bytes at the end of the buffer, flushing it first if
  // they don't fit, and returns where they start: the caller fills them
  // all, with DOS text, and may write scratch bytes past them (see
  // kScratchSize). Null when `size` is more than the buffer holds.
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

// Text fixed when the program is built, with every LF already turned into
// CR LF, so that writing it is a plain copy. It holds up to kCapacity bytes
// after that translation, enough for the writer's pieces of fixed text;
// longer text stops the build, as the translation runs at compile time and
// may not write past the array. Its bytes are readable up to kCapacity, a
// power of two, so that it may be copied as a block of the power of two
// next to its size, into the output's scratch bytes.
class DosText {
 public:
  static constexpr std::size_t kCapacity = TextOutput::kScratchSize;
  static_assert(std::has_single_bit(kCapacity));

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

inline void TextOutput::write(const DosText& text) { write(text.view()); }

#endif  // CHTCONV_TEXT_TEXT_OUTPUT_H_
