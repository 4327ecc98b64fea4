#include "pat/text_field.h"

#include <cstdint>
#include <cstring>
#include <new>

void TextField::copy_into_storage() {
  reserve(value_.size());
  if (!value_.empty()) std::memcpy(storage_.get(), value_.data(), value_.size());
  value_ = std::string_view(storage_.get(), value_.size());
}

// Storage only ever grows. Owned values live in it, so growing moves them.
// No object is larger than PTRDIFF_MAX bytes: a size past half of that is
// out of memory, and doubling never wraps around (on 32 bits it could).
void TextField::reserve(std::size_t size) {
  if (size <= capacity_) return;
  std::size_t capacity = capacity_ == 0 ? 64 : capacity_;
  while (capacity < size) {
    if (capacity > PTRDIFF_MAX / 2) throw std::bad_alloc();
    capacity *= 2;
  }
  std::unique_ptr<char[]> storage(new char[capacity]);
  if (!borrowed() && !value_.empty()) {
    std::memcpy(storage.get(), value_.data(), value_.size());
    value_ = std::string_view(storage.get(), value_.size());
  }
  storage_ = std::move(storage);
  capacity_ = capacity;
}
