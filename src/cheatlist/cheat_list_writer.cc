#include "cheatlist/cheat_list_writer.h"

#include <cassert>
#include <cstring>

namespace {

constexpr DosText kOpenIndex("[");
constexpr DosText kCloseIndexAndName("]\nName=");
constexpr DosText kSettingsAndOn("\n0=Off\n1=On,");
constexpr DosText kEndOfRecord("\n\n");

// Hands each piece of a record to `take`, in order: fixed text as DosText,
// the rest as views.
template <typename Take>
void for_each_piece(std::string_view digits, std::string_view name, std::string_view codes,
                    Take take) {
  take(kOpenIndex);
  take(digits);
  take(kCloseIndexAndName);
  take(name);
  take(kSettingsAndOn);
  take(codes);
  take(kEndOfRecord);
}

std::size_t size_of(std::string_view text) { return text.size(); }
std::size_t size_of(const DosText& text) { return text.view().size(); }

// Longer text goes through the library's copy, out of line: it is rare.
[[gnu::noinline]] char* copy_long_text(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

// Copies `text` to `to` and returns the end of the copy. Names, codes and
// indexes are short: up to 32 bytes go as a fixed-size copy of the first
// and one of the last bytes, which may overlap and costs less than a call
// to the library's copy.
[[gnu::always_inline]] inline char* copy_text(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  auto copy_twice = [&]<std::size_t kChunk>() {
    std::memcpy(to, from, kChunk);
    std::memcpy(to + n - kChunk, from + n - kChunk, kChunk);
  };
  if (n > 32) return copy_long_text(to, text);
  if (n >= 16) {
    copy_twice.template operator()<16>();
  } else if (n >= 8) {
    copy_twice.template operator()<8>();
  } else if (n >= 4) {
    copy_twice.template operator()<4>();
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
  return to + n;
}

// Fixed text has a size known when the program is built, so its copy
// becomes a few plain stores.
[[gnu::always_inline]] inline char* copy_text(char* to, const DosText& text) {
  std::memcpy(to, text.view().data(), text.view().size());
  return to + text.view().size();
}

// A record larger than the whole output buffer goes out piece by piece.
// Rare, so kept out of the hot path.
[[gnu::noinline]] void write_in_pieces(TextOutput& out, std::string_view digits,
                                       std::string_view name, std::string_view codes) {
  for_each_piece(digits, name, codes, [&](const auto& piece) { out.write(piece); });
}

}  // namespace

void CheatListWriter::write_record(std::string_view name, std::string_view codes) {
  assert(name.find('\n') == std::string_view::npos);
  assert(codes.find('\n') == std::string_view::npos);
  std::string_view digits = index_.digits();
  std::size_t size = 0;
  for_each_piece(digits, name, codes, [&](const auto& piece) { size += size_of(piece); });
  // A record goes into the output buffer in one piece, with one check for
  // room.
  if (char* at = out_.reserve(size)) {
    for_each_piece(digits, name, codes, [&](const auto& piece) { at = copy_text(at, piece); });
  } else {
    write_in_pieces(out_, digits, name, codes);
  }
  ++index_;
}
