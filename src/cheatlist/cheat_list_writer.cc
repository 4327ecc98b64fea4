#include "cheatlist/cheat_list_writer.h"

#include <charconv>

void write_record(TextOutput& out, std::int64_t index, std::string_view name,
                  std::string_view codes) {
  char digits[24];
  auto [digits_end, error] = std::to_chars(digits, digits + sizeof digits, index);
  (void)error;  // 24 characters hold any 64-bit number
  out.write("[");
  out.write(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
  out.write("]\nName=");
  out.write(name);
  out.write("\n0=Off\n1=On,");
  out.write(codes);
  out.write("\n\n");
}
