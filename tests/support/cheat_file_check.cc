#include "support/cheat_file_check.h"

namespace {

// Takes one CR LF line from the front of `bytes` into `line`; false when
// there is no CR LF, or a CR or LF stands inside the line.
bool take_line(std::string_view& bytes, std::string_view* line) {
  std::size_t end = bytes.find("\r\n");
  if (end == std::string_view::npos) return false;
  *line = bytes.substr(0, end);
  bytes.remove_prefix(end + 2);
  return line->find_first_of("\r\n") == std::string_view::npos;
}

bool take_prefix(std::string_view& line, std::string_view prefix) {
  if (!line.starts_with(prefix)) return false;
  line.remove_prefix(prefix.size());
  return true;
}

}  // namespace

CheatFileShape check_cheat_file(std::string_view bytes) {
  CheatFileShape shape;
  auto fail = [&](const char* what) {
    shape.fault = "record " + std::to_string(shape.records) + ": " + what;
    return shape;
  };
  while (!bytes.empty()) {
    std::string_view line;
    if (!take_line(bytes, &line)) return fail("no [index] line");
    if (line != "[" + std::to_string(shape.records) + "]") return fail("wrong index");
    if (!take_line(bytes, &line) || !take_prefix(line, "Name=")) return fail("no Name line");
    if (!take_line(bytes, &line) || line != "0=Off") return fail("no 0=Off line");
    if (!take_line(bytes, &line) || !take_prefix(line, "1=On,")) return fail("no 1=On line");
    if (line.empty()) return fail("no code");
    if (!take_line(bytes, &line) || !line.empty()) return fail("no empty line");
    ++shape.records;
  }
  return shape;
}
