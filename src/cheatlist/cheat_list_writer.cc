#include "cheatlist/cheat_list_writer.h"

#include <cassert>
#include <charconv>
#include <iterator>

void CheatListWriter::write_record(std::string_view name, std::string_view codes) {
  assert(name.find('\n') == std::string_view::npos);
  assert(codes.find('\n') == std::string_view::npos);
  char digits[20];  // any 64-bit count
  const char* digits_end = std::to_chars(std::begin(digits), std::end(digits), index_).ptr;
  out_.write("[");
  out_.write(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
  out_.write("]\r\nName=");
  out_.write(name);
  out_.write("\r\n0=Off\r\n1=On,");
  out_.write(codes);
  out_.write("\r\n\r\n");
  ++index_;
}
