#ifndef CHTCONV_PAT_TEXT_FIELD_H_
#define CHTCONV_PAT_TEXT_FIELD_H_

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

// A text field of the entry state. Setting a field only points it at the
// bytes of the line it was scanned from: lines stay in the input's buffer
// for a while, and most values are replaced by the next line before they
// would have to be copied. keep() copies a value into the field's own
// storage before those bytes go away; append() works on that storage too.
// Both throw std::bad_alloc when the storage cannot grow.
class TextField {
 public:
  // `text` must stay in place until the next set() or keep().
  void set(std::string_view text) { value_ = text; }

  void keep() {
    if (borrowed()) copy_into_storage();
  }

  // Appends the texts, in order, with one check for room. Inline, so that
  // each caller gets the copy of its own texts.
  void append(std::initializer_list<std::string_view> texts) {
    keep();
    std::size_t size = value_.size();
    for (std::string_view text : texts) size += text.size();
    reserve(size);
    char* end = storage_.get() + value_.size();
    for (std::string_view text : texts) {
      if (!text.empty()) std::memcpy(end, text.data(), text.size());
      end += text.size();
    }
    value_ = std::string_view(storage_.get(), size);
  }

  std::string_view view() const { return value_; }
  bool operator==(std::string_view text) const { return value_ == text; }
  bool starts_with(std::string_view text) const { return value_.starts_with(text); }

 private:
  // A value the field owns always starts its storage.
  bool borrowed() const { return value_.data() != storage_.get(); }
  void copy_into_storage();
  void reserve(std::size_t size);

  std::string_view value_;
  std::unique_ptr<char[]> storage_;
  std::size_t capacity_ = 0;
};

#endif  // CHTCONV_PAT_TEXT_FIELD_H_
