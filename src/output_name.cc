#include "output_name.h"

#include <cstddef>

#include "platform/file_name.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kExtension = ".dat";

// Where the text from `pos` starts after a drive prefix: two characters, the
// second a colon, whatever the first one is.
std::size_t after_drive(std::string_view path, std::size_t pos) {
  if (pos >= path.size()) return pos;
  std::size_t colon = pos + character_length(path, pos);
  return colon < path.size() && path[colon] == ':' ? colon + 1 : pos;
}

}  // namespace

std::string derive_output_name(std::string_view path) {
  // Characters are stepped over whole, so that no byte inside one is taken
  // for a separator, a dot or a colon.
  std::size_t start = after_drive(path, 0);
  std::size_t name_start = start;
  std::size_t last_dot = std::string_view::npos;
  for (std::size_t pos = start; pos < path.size(); pos += character_length(path, pos)) {
    if (path[pos] == '\\' || path[pos] == '/') name_start = pos + 1;
    if (path[pos] == '.') last_dot = pos;
  }
  // Drive prefixes at the start of the file name are passed over too
  // ("C:D:game", "dir\\D:game"): the output name must never designate a
  // drive.
  for (std::size_t next; (next = after_drive(path, name_start)) != name_start;) {
    name_start = next;
  }
  std::string_view base = path.substr(name_start);
  if (last_dot != std::string_view::npos && last_dot >= name_start) {
    base = path.substr(name_start, last_dot - name_start);
  }
  return std::string(base.substr(0, base_name_cut(base, kExtension))) + std::string(kExtension);
}
