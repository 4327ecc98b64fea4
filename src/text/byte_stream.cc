#include "text/byte_stream.h"

#include <algorithm>
#include <cstring>

std::ptrdiff_t MemorySource::read(char* buffer, std::size_t size) {
  std::size_t count = std::min({size, bytes_.size(), max_read_});
  if (count == 0) return 0;
  std::memcpy(buffer, bytes_.data(), count);
  bytes_.remove_prefix(count);
  return static_cast<std::ptrdiff_t>(count);
}
