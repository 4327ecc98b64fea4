#include "pat/code_habits.h"

#include <algorithm>

namespace {

// The codes before it that show a habit: of their letters, one; of their
// length, two, as lists mix long codes with short ones more often.
constexpr std::uint64_t kCodesForLetters = 1;
constexpr std::uint64_t kCodesForLength = 2;
// A code this short, and at most half as long as every code before it.
constexpr std::size_t kLongestShortCode = 3;

}  // namespace

bool has_small_letters_past_f(std::string_view code) {
  return std::any_of(code.begin(), code.end(), [](char c) { return c >= 'g' && c <= 'z'; });
}

CodeHabits::Unlike CodeHabits::unlike(std::string_view code, std::uint64_t codes_to_come) const {
  const std::uint64_t codes = count_ + codes_to_come;
  if (codes >= kCodesForLetters && !small_letters_ && has_small_letters_past_f(code)) {
    return Unlike::kSmallLetters;
  }
  if (codes >= kCodesForLength && count_ > 0 && code.size() <= kLongestShortCode &&
      code.size() * 2 < shortest_) {
    return Unlike::kShort;
  }
  return Unlike::kNo;
}

bool CodeHabits::confirms(Unlike unlike, std::string_view code, std::string_view next) {
  if (unlike == Unlike::kSmallLetters) return !has_small_letters_past_f(next);
  return next.size() > kLongestShortCode && code.size() * 2 < next.size();
}

bool CodeHabits::ends_with_marker(std::string_view code) const {
  return !marker_ends_ && code.size() > 1 &&
         kMarkerCharacters.find(code.back()) != std::string_view::npos;
}

void CodeHabits::add(std::string_view code) {
  small_letters_ = small_letters_ || has_small_letters_past_f(code);
  marker_ends_ = marker_ends_ || kMarkerCharacters.find(code.back()) != std::string_view::npos;
  shortest_ = count_ == 0 ? code.size() : std::min(shortest_, code.size());
  ++count_;
  last_.assign(code);
}
