#include "cheatlist/cheat_list_writer.h"

namespace {

constexpr DosText kOpenIndex("[");
constexpr DosText kCloseIndexAndName("]\nName=");
constexpr DosText kSettingsAndOn("\n0=Off\n1=On,");
constexpr DosText kEndOfRecord("\n\n");

}  // namespace

void write_record(TextOutput& out, const RecordIndex& index, std::string_view name,
                  std::string_view codes) {
  out.write(kOpenIndex);
  out.write_plain(index.digits());
  out.write(kCloseIndexAndName);
  out.write(name);
  out.write(kSettingsAndOn);
  out.write(codes);
  out.write(kEndOfRecord);
}
