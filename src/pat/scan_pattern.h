#ifndef CHTCONV_PAT_SCAN_PATTERN_H_
#define CHTCONV_PAT_SCAN_PATTERN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// White space as the C library's scanf sees it in the "C" locale.
constexpr bool is_scan_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// True when `line` has nothing but white space before its end or its first
// NUL byte, so no pattern can take a field from it.
bool is_blank(std::string_view line);

// A scanf-style pattern, compiled once, that scans a line with the rules of
// sscanf: white space in the pattern matches any run of white space (or
// none), "%s" skips white space and takes a run of other characters,
// "%[...]" and "%[^...]" take a run of characters in or out of a set, and
// any other character must match itself. Nothing else is supported.
//
// Unlike sscanf, a field is never bounded by a buffer: it takes the whole
// run, however long.
class ScanPattern {
 public:
  constexpr explicit ScanPattern(std::string_view pattern);

  // Scans `line`, which ends at its first NUL byte if it has one, into
  // `fields` from left to right. The scan stops at the first directive that
  // fails; the fields it did not reach keep their values. Returns how many
  // fields were filled.
  int scan(std::string_view line, std::initializer_list<std::string*> fields) const;

 private:
  struct CharSet {
    std::array<std::uint64_t, 4> bits{};
    constexpr void add(unsigned char c) { bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
    constexpr bool has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
  };
  enum class Kind : std::uint8_t { kWhiteSpace, kLiteral, kString, kSet };
  struct Directive {
    constexpr Directive(Kind k = Kind::kLiteral, char c = 0) : kind(k), literal(c) {}
    Kind kind;
    char literal;
    CharSet accepted;  // for kSet
  };

  constexpr void add(Directive directive) {
    if (count_ == directives_.size()) throw std::length_error("scan pattern too long");
    directives_[count_++] = directive;
  }

  std::array<Directive, 16> directives_{};
  std::size_t count_ = 0;
};

constexpr ScanPattern::ScanPattern(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (is_scan_space(c)) {
      // A run of white space is a single directive.
      if (count_ == 0 || directives_[count_ - 1].kind != Kind::kWhiteSpace) {
        add({Kind::kWhiteSpace});
      }
    } else if (c != '%') {
      add({Kind::kLiteral, c});
    } else if (++i < pattern.size() && pattern[i] == 's') {
      add({Kind::kString});
    } else if (i < pattern.size() && pattern[i] == '[') {
      Directive set{Kind::kSet};
      bool negated = ++i < pattern.size() && pattern[i] == '^';
      if (negated) ++i;
      // A ']' right after the opening bracket belongs to the set.
      std::size_t first = i;
      for (; i < pattern.size() && (pattern[i] != ']' || i == first); ++i) {
        set.accepted.add(static_cast<unsigned char>(pattern[i]));
      }
      if (i == pattern.size()) throw std::invalid_argument("unclosed %[ in scan pattern");
      if (negated) {
        for (auto& word : set.accepted.bits) word = ~word;
      }
      // The line ends at NUL, so no set takes it.
      set.accepted.bits[0] &= ~std::uint64_t{1};
      add(set);
    } else {
      throw std::invalid_argument("unsupported directive in scan pattern");
    }
  }
}

#endif  // CHTCONV_PAT_SCAN_PATTERN_H_
