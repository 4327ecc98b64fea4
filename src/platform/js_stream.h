#ifndef CHTCONV_PLATFORM_JS_STREAM_H_
#define CHTCONV_PLATFORM_JS_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "text/byte_stream.h"

// The streams of the web page, whose script (src/web/worker.js) holds the
// files. Each read and write crosses to the script, so neither the input
// nor the cheat file sits whole in the WebAssembly memory.

// The bytes of the file the page converts, a slice a read.
class JsSource : public ByteSource {
 public:
  explicit JsSource(std::uint64_t size) : size_(size) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> expected_size() const override { return size_; }

 private:
  std::uint64_t size_;
};

// Hands each block written to the script, which keeps it for the download.
class JsSink : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override;
  bool close() override { return true; }
};

#endif  // CHTCONV_PLATFORM_JS_STREAM_H_
