#include "pat/scan_pattern.h"

bool is_blank(std::string_view line) {
  std::size_t pos = skip_scan_space(line, 0);
  return pos == line.size() || line[pos] == '\0';
}
