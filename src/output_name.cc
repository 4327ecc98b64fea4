#include "output_name.h"

#include <cstddef>

#include "platform/code_page.h"

namespace {

constexpr std::size_t kMaxBaseNameBytes = 255;

}  // namespace

std::string derive_output_name(std::string_view path) {
  // Multibyte characters are stepped over whole: the second byte of one may
  // look like a separator or a dot.
  std::size_t name_start = 0;
  std::size_t last_dot = std::string_view::npos;
  for (std::size_t pos = 0; pos < path.size(); pos += character_length(path, pos)) {
    if (path[pos] == '\\' || path[pos] == '/') name_start = pos + 1;
    if (path[pos] == '.') last_dot = pos;
  }
  // Drive prefixes are passed over, also where the file name starts with
  // one ("C:D:game", "dir\\D:game"): the output name must never designate
  // a drive.
  while (path.size() - name_start >= 2 && path[name_start + 1] == ':') name_start += 2;
  std::string_view base = path.substr(name_start);
  if (last_dot != std::string_view::npos && last_dot >= name_start) {
    base = path.substr(name_start, last_dot - name_start);
  }

  std::size_t cut = 0;
  while (cut < base.size()) {
    std::size_t next = cut + character_length(base, cut);
    if (next > kMaxBaseNameBytes) break;
    cut = next;
  }
  return std::string(base.substr(0, cut)) + ".dat";
}
