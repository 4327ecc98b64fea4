#include "cheatlist/cheat_list_writer.h"

#include <cassert>
#include <cstring>

namespace {

constexpr DosText kOpenIndex("[");
constexpr DosText kCloseIndexAndName("]\nName=");
constexpr DosText kSettingsAndOn("\n0=Off\n1=On,");
constexpr DosText kEndOfRecord("\n\n");

// Hands each piece of a record to `take`, in order.
template <typename Take>
void for_each_piece(std::string_view digits, std::string_view name, std::string_view codes,
                    Take take) {
  take(kOpenIndex.view());
  take(digits);
  take(kCloseIndexAndName.view());
  take(name);
  take(kSettingsAndOn.view());
  take(codes);
  take(kEndOfRecord.view());
}

// A record larger than the whole output buffer goes out piece by piece.
// Rare, so kept out of the hot path.
[[gnu::noinline]] void write_in_pieces(TextOutput& out, std::string_view digits,
                                       std::string_view name, std::string_view codes) {
  for_each_piece(digits, name, codes, [&](std::string_view piece) { out.write(piece); });
}

}  // namespace

void write_record(TextOutput& out, const RecordIndex& index, std::string_view name,
                  std::string_view codes) {
  assert(name.find('\n') == std::string_view::npos);
  assert(codes.find('\n') == std::string_view::npos);
  std::string_view digits = index.digits();
  std::size_t size = 0;
  for_each_piece(digits, name, codes, [&](std::string_view piece) { size += piece.size(); });
  // A record goes into the output buffer in one piece, with one check for
  // room.
  if (char* at = out.reserve(size)) {
    for_each_piece(digits, name, codes, [&](std::string_view piece) {
      if (piece.empty()) return;  // an empty view may have no bytes at all
      std::memcpy(at, piece.data(), piece.size());
      at += piece.size();
    });
  } else {
    write_in_pieces(out, digits, name, codes);
  }
}
