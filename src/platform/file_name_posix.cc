#include "platform/file_name.h"
#include "text/utf8.h"

namespace {

// NAME_MAX of Linux file systems: bytes in one file name.
constexpr std::size_t kMaxFileNameBytes = 255;

}  // namespace

std::size_t base_name_cut(std::string_view base, std::string_view extension) {
  std::size_t limit = kMaxFileNameBytes - extension.size();
  std::size_t cut = 0;
  while (cut < base.size()) {
    std::size_t next = cut + character_length(base, cut);
    if (next > limit) break;
    cut = next;
  }
  return cut;
}
