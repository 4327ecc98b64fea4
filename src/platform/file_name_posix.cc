#include "platform/file_name.h"

// Linux counts a name's bytes, whatever their encoding.
std::size_t file_name_length(std::string_view name) { return name.size(); }

std::size_t file_name_start(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t base_name_cut(std::string_view base, std::string_view extension) {
  return fitting_length(base, kMaxFileName - file_name_length(extension));
}
