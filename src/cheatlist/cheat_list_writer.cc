#include "cheatlist/cheat_list_writer.h"

#include <cassert>
#include <cstring>

namespace {

constexpr DosText kOpenIndex("[");
constexpr DosText kCloseIndexAndName("]\nName=");
constexpr DosText kSettingsAndOn("\n0=Off\n1=On,");
constexpr DosText kEndOfRecord("\n\n");

char* put(char* at, std::string_view text) {
  if (text.empty()) return at;  // an empty view may have no bytes at all
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// A record larger than the whole output buffer.
[[gnu::noinline]] void write_in_pieces(TextOutput& out, std::string_view digits,
                                       std::string_view name, std::string_view codes) {
  out.write(kOpenIndex);
  out.write(digits);
  out.write(kCloseIndexAndName);
  out.write(name);
  out.write(kSettingsAndOn);
  out.write(codes);
  out.write(kEndOfRecord);
}

}  // namespace

void write_record(TextOutput& out, const RecordIndex& index, std::string_view name,
                  std::string_view codes) {
  assert(name.find('\n') == std::string_view::npos);
  assert(codes.find('\n') == std::string_view::npos);
  std::string_view digits = index.digits();
  std::size_t size = kOpenIndex.view().size() + digits.size() +
                     kCloseIndexAndName.view().size() + name.size() +
                     kSettingsAndOn.view().size() + codes.size() + kEndOfRecord.view().size();
  // A record is put into the output buffer in one piece, with one check
  // for room.
  if (char* at = out.reserve(size)) {
    at = put(at, kOpenIndex.view());
    at = put(at, digits);
    at = put(at, kCloseIndexAndName.view());
    at = put(at, name);
    at = put(at, kSettingsAndOn.view());
    at = put(at, codes);
    put(at, kEndOfRecord.view());
    return;
  }
  write_in_pieces(out, digits, name, codes);
}
