#ifndef CHTCONV_TEXT_TEXT_OUTPUT_H_
#define CHTCONV_TEXT_TEXT_OUTPUT_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "text/byte_stream.h"

// Gathers text in a large buffer and writes it to a byte sink in big
// blocks. The first failed write is remembered and everything after it is
// dropped.
class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

  explicit TextOutput(ByteSink& sink, std::size_t buffer_size = kBufferSize);

  void write(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(limit_ - end_)) {
      write_past_buffer(text);
      return;
    }
    if (!text.empty())
      std::memcpy(end_, text.data(), text.size());  // an empty view may have no bytes
    end_ += text.size();
  }

  // Writes out what is buffered. False when any write has failed.
  bool flush();

  bool failed() const { return failed_; }

 private:
  // Flushes the buffer for text that does not fit in what is left of it;
  // text larger than the whole buffer goes straight to the sink.
  void write_past_buffer(std::string_view text);

  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;
  char* end_;    // end of the buffered text
  char* limit_;  // end of the buffer
  bool failed_ = false;
};

#endif  // CHTCONV_TEXT_TEXT_OUTPUT_H_
