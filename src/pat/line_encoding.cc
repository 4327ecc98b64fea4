#include "pat/line_encoding.h"

#include <cstring>

#include "pat/finding.h"

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The size of the well-formed UTF-8 character at `at`, or 0.
std::size_t utf8_character_size(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t size = 0;
  unsigned char low = 0x80;  // the second byte's range, narrowed for overlong and surrogate forms
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < size) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < size; ++i) {
    if (!is_continuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return size;
}

// The first byte outside ASCII, a machine word at a time: most lines have
// none.
std::size_t first_outside_ascii(std::string_view line) {
  using Word = std::uint64_t;
  constexpr Word kHighBits = 0x8080808080808080;
  std::size_t at = 0;
  for (; line.size() - at >= sizeof(Word); at += sizeof(Word)) {
    Word word;
    std::memcpy(&word, line.data() + at, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80) ++at;
  return at;
}

}  // namespace

// Legacy text is valid UTF-8 by chance only in short runs: of the names of
// tests/web/cheat_names.mjs in their legacy encodings (windows-125x and
// 874, Shift_JIS, GBK, Big5, EUC-KR), none is, but a few of their words
// of two characters are ("停止" in GBK, "처치" in EUC-KR). So UTF-8 tells
// only from three characters outside ASCII on, or two of three bytes or
// more.
LineBytes line_bytes(std::string_view line) {
  const std::size_t first = first_outside_ascii(line);
  if (first == line.size()) return {};
  int characters = 0;
  int long_characters = 0;
  for (std::size_t at = first; at < line.size();) {
    if (static_cast<unsigned char>(line[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t size = utf8_character_size(line, at);
    if (size == 0) return {LineBytes::Kind::kOther, at};
    ++characters;
    if (size >= 3) ++long_characters;
    at += size;
  }
  const bool tells = characters >= 3 || long_characters >= 2;
  return {tells ? LineBytes::Kind::kUtf8 : LineBytes::Kind::kShortUtf8, first};
}

std::optional<EncodingVote::OddLine> EncodingVote::add(std::uint64_t line_number,
                                                       std::string_view line) {
  const LineBytes bytes = line_bytes(line);
  if (bytes.kind == LineBytes::Kind::kAscii || bytes.kind == LineBytes::Kind::kShortUtf8) {
    return std::nullopt;
  }
  const bool utf8 = bytes.kind == LineBytes::Kind::kUtf8;
  const auto seen = [&] {
    return Seen{line_number, bytes.offset + 1, std::string(shown_text(line)), utf8};
  };
  switch (state_) {
    case State::kNone:
      first_ = seen();
      state_ = State::kOne;
      return std::nullopt;
    case State::kOne:
      if (utf8 == first_.utf8) {
        list_utf8_ = utf8;
        state_ = State::kDecided;
      } else {
        second_ = seen();
        state_ = State::kSplit;
      }
      return std::nullopt;
    case State::kSplit:
      // The third line sides with one of the first two: the other is odd.
      list_utf8_ = utf8;
      state_ = State::kDecided;
      return odd(utf8 == first_.utf8 ? second_ : first_);
    case State::kDecided:
      break;
  }
  if (utf8 == list_utf8_) {
    in_odd_run_ = false;
    return std::nullopt;
  }
  if (in_odd_run_) return std::nullopt;
  in_odd_run_ = true;
  return odd(seen());
}

std::optional<EncodingVote::OddLine> EncodingVote::settle() {
  const State state = state_;
  state_ = State::kDecided;
  if (state == State::kOne) list_utf8_ = first_.utf8;
  if (state != State::kSplit) return std::nullopt;
  // Two lines, one of each: the one that is not UTF-8 is the odd one, as
  // UTF-8 is seldom valid by chance.
  list_utf8_ = true;
  return odd(first_.utf8 ? second_ : first_);
}
