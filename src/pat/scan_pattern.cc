#include "pat/scan_pattern.h"

namespace {

std::size_t skip_space(std::string_view line, std::size_t pos) {
  while (pos < line.size() && is_scan_space(line[pos])) ++pos;
  return pos;
}

}  // namespace

bool is_blank(std::string_view line) {
  std::size_t pos = skip_space(line, 0);
  return pos == line.size() || line[pos] == '\0';
}
