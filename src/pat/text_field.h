#ifndef CHTCONV_PAT_TEXT_FIELD_H_
#define CHTCONV_PAT_TEXT_FIELD_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// A text field of the entry state. Its storage only ever grows, so once the
// longest text has been seen, setting a field is a plain copy: the reader
// sets several fields a line and must not allocate or go through the
// library's general string code there.
class TextField {
 public:
  TextField() : bytes_(new char[kInitialCapacity]), capacity_(kInitialCapacity) {}

  void assign(std::string_view text) {
    reserve(text.size());
    std::memcpy(bytes_.get(), text.data(), text.size());
    size_ = text.size();
  }

  void append(std::string_view text) {
    reserve(size_ + text.size());
    std::memcpy(bytes_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }

  std::string_view view() const { return {bytes_.get(), size_}; }
  bool operator==(std::string_view text) const { return view() == text; }
  bool starts_with(std::string_view text) const { return view().starts_with(text); }

 private:
  static constexpr std::size_t kInitialCapacity = 64;

  void reserve(std::size_t size) {
    if (size > capacity_) grow(size);
  }
  void grow(std::size_t size);

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_;
};

#endif  // CHTCONV_PAT_TEXT_FIELD_H_
