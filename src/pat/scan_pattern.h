#ifndef CHTCONV_PAT_SCAN_PATTERN_H_
#define CHTCONV_PAT_SCAN_PATTERN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "pat/byte_class.h"
#include "text/byte_masks.h"
#include "text/low_zero_bits.h"

// White space as the C library's scanf sees it in the "C" locale: blank,
// TAB, LF, VT, FF and CR. A table, since scans test it on every byte they
// skip.
inline constexpr std::array<bool, 256> kScanSpace = [] {
  std::array<bool, 256> space{};
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) space[static_cast<unsigned char>(c)] = true;
  return space;
}();

constexpr bool is_scan_space(char c) { return kScanSpace[static_cast<unsigned char>(c)]; }

// The position of the first byte at or after `pos` that is not white space.
inline std::size_t skip_scan_space(std::string_view line, std::size_t pos) {
  while (pos < line.size() && is_scan_space(line[pos])) ++pos;
  return pos;
}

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

  // Scans `line`, which ends at its first NUL byte if it has one, and
  // points `fields` at what its conversions take, from left to right. The
  // scan stops at the first directive that fails, or once every field is
  // filled; the fields it did not reach are left alone. Returns how many
  // fields were filled.
  int scan(std::string_view line, std::span<std::string_view> fields) const {
    Cursor cursor(line, fields, ByteRuns{line});
    for (std::size_t d = 0; d < count_ && cursor.step(directives_[d]); ++d) {
    }
    return cursor.filled();
  }

  // The same scan with a pattern fixed at compile time. Its directives are
  // unrolled, so the compiler specialises each step for its directive.
  template <const ScanPattern& kPattern>
  static int scan_fixed(std::string_view line, std::span<std::string_view> fields) {
    return run_fixed<kPattern>(Cursor(line, fields, ByteRuns{line}));
  }

  // The same scan from the masks of the line's bytes, as the reader scans
  // every line: each run ends where a count of zero bits says, with no
  // search. Lines longer than the masks reach are scanned from their bytes.
  template <const ScanPattern& kPattern>
  static int scan_fixed(std::string_view line, ByteMasks::Line masks,
                        std::span<std::string_view> fields) {
    static_assert(kPattern.scans_from_masks(), "a set the masks do not hold");
    if (line.size() > ByteMasks::kLineBits) return scan_fixed<kPattern>(line, fields);
    // On a 32-bit machine a 64-bit mask is two registers, and each shift
    // and count of it several instructions: a line short enough for 32
    // bits, as most are, is scanned with the low halves of its masks.
    if constexpr (sizeof(std::size_t) < sizeof(std::uint64_t)) {
      if (line.size() < 32) {
        return run_fixed<kPattern>(
            Cursor(line, fields, MaskRuns<std::uint32_t>(line.size(), masks)));
      }
    }
    return run_fixed<kPattern>(Cursor(line, fields, MaskRuns<std::uint64_t>(line.size(), masks)));
  }

 private:
  enum class Kind : std::uint8_t { kWhiteSpace, kLiteral, kString, kSet };
  struct Directive {
    constexpr Directive(Kind k = Kind::kLiteral, char c = 0) : kind(k), literal(c) {}
    Kind kind;
    char literal;
    ByteClass ends;  // the bytes that end a conversion's run
  };

  // Where runs of the line end, found in its bytes.
  struct ByteRuns {
    std::string_view line;

    std::size_t skip_space(std::size_t pos) const { return skip_scan_space(line, pos); }
    [[gnu::always_inline]] std::size_t run_end(const Directive& directive, std::size_t pos) const {
      return directive.ends.find_first(line, pos);
    }
  };

  // Where runs of the line end, from its masks, in words of Word, which
  // must have a bit past the line's last byte: the bits past its end are
  // set in each mask of stops, so every count ends at the line's end at
  // the latest.
  template <typename Word>
  class MaskRuns {
   public:
    MaskRuns(std::size_t size, ByteMasks::Line masks) {
      const Word past = static_cast<Word>(~Word{0} << size);
      not_space_ = static_cast<Word>(~masks.space) | past;
      token_ends_ = static_cast<Word>(masks.space | masks.nul_cr_lf) | past;
      set_ends_ = static_cast<Word>(masks.nul_cr_lf) | past;
    }

    std::size_t skip_space(std::size_t pos) const { return pos + zeros_from(not_space_, pos); }
    // A token ends at white space or NUL; a set, at NUL, CR or LF.
    std::size_t run_end(const Directive& directive, std::size_t pos) const {
      return pos + zeros_from(directive.kind == Kind::kString ? token_ends_ : set_ends_, pos);
    }

   private:
    static std::size_t zeros_from(Word stops, std::size_t pos) {
      return low_zero_bits(static_cast<Word>(stops >> pos));
    }

    Word not_space_;
    Word token_ends_;
    Word set_ends_;
  };

  // Where a scan stands in its line, and the fields it has filled.
  template <typename Runs>
  class Cursor {
   public:
    Cursor(std::string_view line, std::span<std::string_view> fields, Runs runs)
        : line_(line), fields_(fields), runs_(runs) {}

    // Applies one directive. False when it fails or no field is left.
    // Always inlined: an unrolled scan specialises each step for its
    // directive only if the step is part of it.
    [[gnu::always_inline]] bool step(const Directive& directive) {
      std::size_t start = pos_;
      switch (directive.kind) {
        case Kind::kWhiteSpace:
          pos_ = runs_.skip_space(pos_);
          return true;
        case Kind::kLiteral:
          if (pos_ == line_.size() || line_[pos_] != directive.literal) return false;
          ++pos_;
          return true;
        case Kind::kString:
          start = pos_ = runs_.skip_space(pos_);
          pos_ = runs_.run_end(directive, pos_);
          break;
        case Kind::kSet:
          pos_ = runs_.run_end(directive, pos_);
          break;
      }
      // A conversion takes at least one character.
      if (pos_ == start || filled_ == fields_.size()) return false;
      fields_[filled_++] = std::string_view(line_.data() + start, pos_ - start);
      return filled_ < fields_.size();
    }

    int filled() const { return static_cast<int>(filled_); }

   private:
    std::string_view line_;
    std::span<std::string_view> fields_;
    Runs runs_;
    std::size_t pos_ = 0;
    std::size_t filled_ = 0;
  };

  template <const ScanPattern& kPattern, typename Runs>
  [[gnu::always_inline]] static int run_fixed(Cursor<Runs> cursor) {
    [&]<std::size_t... D>(std::index_sequence<D...>) {
      (cursor.step(kPattern.directives_[D]) && ...);
    }
    (std::make_index_sequence<kPattern.count_>());
    return cursor.filled();
  }

  // The rule of reader_patterns.h: every set ends exactly at NUL, CR and
  // LF, the bytes of the nul_cr_lf mask.
  constexpr bool scans_from_masks() const {
    for (std::size_t d = 0; d < count_; ++d) {
      if (directives_[d].kind != Kind::kSet) continue;
      for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (directives_[d].ends.contains(c) != (c == '\0' || c == '\r' || c == '\n')) return false;
      }
    }
    return true;
  }

  constexpr void add(Directive directive) {
    if (count_ == directives_.size()) throw std::length_error("scan pattern too long");
    directives_[count_++] = directive;
  }

  std::array<Directive, 12> directives_{};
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
      Directive token(Kind::kString);
      for (int byte = 0; byte < 256; ++byte) {
        if (is_scan_space(static_cast<char>(byte)))
          token.ends.add(static_cast<unsigned char>(byte));
      }
      token.ends.add('\0');  // the line ends at NUL
      // "%s" passes over white space itself, so white space just before it
      // in the pattern is one step less to run.
      if (count_ > 0 && directives_[count_ - 1].kind == Kind::kWhiteSpace) --count_;
      add(token);
    } else if (i < pattern.size() && pattern[i] == '[') {
      bool negated = ++i < pattern.size() && pattern[i] == '^';
      if (negated) ++i;
      // A ']' right after the opening bracket belongs to the set.
      std::array<bool, 256> in_set{};
      std::size_t first = i;
      for (; i < pattern.size() && (pattern[i] != ']' || i == first); ++i) {
        in_set[static_cast<unsigned char>(pattern[i])] = true;
      }
      if (i == pattern.size()) throw std::invalid_argument("unclosed %[ in scan pattern");
      Directive set(Kind::kSet);
      set.ends.add('\0');  // the line ends at NUL, so no set takes it
      for (std::size_t byte = 1; byte < in_set.size(); ++byte) {
        if (in_set[byte] == negated) set.ends.add(static_cast<unsigned char>(byte));
      }
      add(set);
    } else {
      throw std::invalid_argument("unsupported directive in scan pattern");
    }
  }
}

#endif  // CHTCONV_PAT_SCAN_PATTERN_H_
