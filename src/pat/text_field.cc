#include "pat/text_field.h"

void TextField::grow(std::size_t size) {
  std::size_t capacity = capacity_;
  while (capacity < size) capacity *= 2;
  std::unique_ptr<char[]> bytes(new char[capacity]);
  std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}
