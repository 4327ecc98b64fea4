#ifndef CHTCONV_PLATFORM_TEXT_OUTPUT_H_
#define CHTCONV_PLATFORM_TEXT_OUTPUT_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"

// Writes DOS text to a byte sink: every LF goes out as CR LF. Text is
// gathered in a large buffer and written in big blocks. The first failed
// write is remembered and everything after it is dropped.
class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  explicit TextOutput(ByteSink& sink, std::size_t buffer_size = kBufferSize);

  void write(std::string_view text);

  // Writes out what is buffered. False when any write has failed.
  bool flush();

  bool failed() const { return failed_; }

 private:
  void append(const char* data, std::size_t size);

  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

#endif  // CHTCONV_PLATFORM_TEXT_OUTPUT_H_
