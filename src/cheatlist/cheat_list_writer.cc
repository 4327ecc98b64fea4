#include "cheatlist/cheat_list_writer.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace {

// What follows the name and the codes; the record's head comes before them.
constexpr DosText kSettingsAndOn("\n0=Off\n1=On,");
constexpr DosText kEndOfRecord("\n\n");
constexpr std::size_t kFixedSize = kSettingsAndOn.view().size() + kEndOfRecord.view().size();

// A record's pieces go into the output in turn, each written as a block
// that may be larger than the piece, of at most the output's scratch size
// (TextOutput::kScratchSize): the pieces after it write over the rest, and
// what is left past the record's end falls in the scratch bytes.

// Longer text goes through the library's copy, out of line: it is rare.
[[gnu::noinline]] char* copy_long_text(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

// Copies `text` to `to` and returns the end of the copy. Names and codes
// are short: up to 32 bytes go as a fixed-size copy of the first and one of
// the last bytes, which may overlap and costs less than a call to the
// library's copy. It reads no byte past the text, which may end where
// memory does.
[[gnu::always_inline]] inline char* copy_text(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  auto copy_twice = [&]<std::size_t kChunk>() {
    std::memcpy(to, from, kChunk);
    std::memcpy(to + n - kChunk, from + n - kChunk, kChunk);
  };
  // Most codes and names are 8 bytes or longer, most codes up to 16.
  if (n >= 8) {
    if (n <= 16) {
      copy_twice.template operator()<8>();
    } else if (n <= 32) {
      copy_twice.template operator()<16>();
    } else {
      return copy_long_text(to, text);
    }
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
// becomes a few plain loads and stores. It goes as a block of the next
// power of two, which takes fewer of them than most other sizes (16 bytes
// take a load and a store, 14 take four stores); the bytes past the text
// are scratch that the pieces after it write over.
[[gnu::always_inline]] inline char* copy_text(char* to, const DosText& text) {
  std::memcpy(to, text.view().data(), std::bit_ceil(text.view().size()));
  return to + text.view().size();
}

// A record larger than the whole output buffer goes out piece by piece.
// Rare, so kept out of the hot path.
[[gnu::noinline]] void write_in_pieces(TextOutput& out, std::string_view head,
                                       std::string_view name, std::string_view codes) {
  out.write(head);
  out.write(name);
  out.write(kSettingsAndOn);
  out.write(codes);
  out.write(kEndOfRecord);
}

}  // namespace

void CheatListWriter::write_record(std::string_view name, std::string_view codes) {
  assert(name.find('\n') == std::string_view::npos);
  assert(codes.find('\n') == std::string_view::npos);
  const std::size_t size = head_.size() + name.size() + codes.size() + kFixedSize;
  // A record goes into the output buffer in one piece, with one check for
  // room.
  if (char* at = out_.reserve(size)) {
    at = head_.copy_to(at);
    at = copy_text(at, name);
    at = copy_text(at, kSettingsAndOn);
    at = copy_text(at, codes);
    copy_text(at, kEndOfRecord);
  } else {
    write_in_pieces(out_, head_.text(), name, codes);
  }
  ++head_;
}
