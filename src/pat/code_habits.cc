#include "pat/code_habits.h"

#include <algorithm>

namespace {

bool is_marker_character(char c) {
  return std::any_of(kMarkerCharacters.begin(), kMarkerCharacters.end(),
                     [c](char marker) { return c == marker; });
}

// The codes before it that show a habit: of their letters, one; of their
// length, two, as lists mix long codes with short ones more often.
constexpr std::uint64_t kCodesForLetters = 1;
constexpr std::uint64_t kCodesForLength = 2;
// A code this short, and at most half as long as every code before it.
constexpr std::size_t kLongestShortCode = 3;

}  // namespace

CodeHabits::Code::Code(std::string_view code)
    : text(code),
      small_letters(
          std::any_of(code.begin(), code.end(), [](char c) { return c >= 'g' && c <= 'z'; })) {}

CodeHabits::Unlike CodeHabits::unlike(const Code& code, std::uint64_t codes_to_come) const {
  const std::uint64_t codes = count_ + codes_to_come;
  if (codes >= kCodesForLetters && !small_letters_ && code.small_letters) {
    return Unlike::kSmallLetters;
  }
  if (codes >= kCodesForLength && count_ > 0 && code.text.size() <= kLongestShortCode &&
      code.text.size() * 2 < shortest_) {
    return Unlike::kShort;
  }
  return Unlike::kNo;
}

bool CodeHabits::confirms(Unlike unlike, std::string_view code, const Code& next) {
  if (unlike == Unlike::kSmallLetters) return !next.small_letters;
  return next.text.size() > kLongestShortCode && code.size() * 2 < next.text.size();
}

bool CodeHabits::ends_with_marker(std::string_view code) const {
  return !marker_ends_ && code.size() > 1 && is_marker_character(code.back());
}

void CodeHabits::add(const Code& code) { add(code.text, code.small_letters); }

void CodeHabits::add(std::string_view code, bool small_letters) {
  small_letters_ = small_letters_ || small_letters;
  marker_ends_ = marker_ends_ || is_marker_character(code.back());
  shortest_ = count_ == 0 ? code.size() : std::min(shortest_, code.size());
  ++count_;
  // A code too long to keep leaves no shape.
  last_size_ = code.size() <= last_.size() ? code.size() : 0;
  std::copy_n(code.begin(), last_size_, last_.begin());
}
