#include "pat/scan_pattern.h"

namespace {

// A NUL byte ends the line for every scan, as it ends a C string.
bool ends_token(char c) { return c == '\0' || is_scan_space(c); }

std::size_t skip_space(std::string_view line, std::size_t pos) {
  while (pos < line.size() && is_scan_space(line[pos])) ++pos;
  return pos;
}

}  // namespace

bool is_blank(std::string_view line) {
  std::size_t pos = skip_space(line, 0);
  return pos == line.size() || line[pos] == '\0';
}

int ScanPattern::scan(std::string_view line,
                      std::initializer_list<std::string*> fields) const {
  const std::size_t size = line.size();
  std::size_t pos = 0;
  int filled = 0;
  auto field = fields.begin();
  for (std::size_t d = 0; d < count_; ++d) {
    const Directive& directive = directives_[d];
    std::size_t start = pos;
    switch (directive.kind) {
      case Kind::kWhiteSpace:
        pos = skip_space(line, pos);
        continue;
      case Kind::kLiteral:
        if (pos == size || line[pos] != directive.literal) return filled;
        ++pos;
        continue;
      case Kind::kString:
        start = pos = skip_space(line, pos);
        while (pos < size && !ends_token(line[pos])) ++pos;
        break;
      case Kind::kSet:
        start = pos;
        while (pos < size && directive.accepted.has(static_cast<unsigned char>(line[pos]))) {
          ++pos;
        }
        break;
    }
    if (pos == start) return filled;  // a conversion takes at least one character
    if (field != fields.end()) (*field++)->assign(line.data() + start, pos - start);
    ++filled;
  }
  return filled;
}
