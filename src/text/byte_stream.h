#ifndef CHTCONV_TEXT_BYTE_STREAM_H_
#define CHTCONV_TEXT_BYTE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where raw bytes come from. Files, memory and test doubles all look alike
// to the text layer above, so the converter runs the same on each.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`. Returns how many were read,
  // 0 at the end of the input, or -1 when the read failed.
  virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
  // How many bytes the source expects to deliver, where the system says (a
  // regular file's size when it was opened): small inputs get small
  // buffers. Only a hint: the source may still deliver more or fewer.
  virtual std::optional<std::uint64_t> expected_size() const { return std::nullopt; }
};

// Where raw bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes; false when any of them could not be written.
  virtual bool write(const char* data, std::size_t size) = 0;
  // Finishes the sink; false when what was written may not have arrived.
  virtual bool close() = 0;
};

// Serves the bytes of a string that outlives it, at most `max_read` a read
// (short reads, as from a pipe, are how tests make lines straddle blocks).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, std::size_t max_read = SIZE_MAX)
      : bytes_(bytes), max_read_(max_read) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> expected_size() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t max_read_;
};

// Appends everything written to a string.
class MemorySink : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    bytes_.append(data, size);
    return true;
  }
  bool close() override { return true; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

#endif  // CHTCONV_TEXT_BYTE_STREAM_H_
