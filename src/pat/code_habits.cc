#include "pat/code_habits.h"

#include <algorithm>

namespace {

bool has_small_letters_past_f(std::string_view code) {
  return std::any_of(code.begin(), code.end(), [](char c) { return c >= 'g' && c <= 'z'; });
}

// Two codes before it are the least that show a habit.
constexpr std::uint64_t kCodesForAHabit = 2;
// A code this short, and at most half as long as every code before it.
constexpr std::size_t kLongestShortCode = 3;

}  // namespace

CodeHabits::Unlike CodeHabits::unlike(std::string_view code) const {
  if (count_ < kCodesForAHabit) return Unlike::kNo;
  if (!small_letters_ && has_small_letters_past_f(code)) return Unlike::kSmallLetters;
  if (code.size() <= kLongestShortCode && code.size() * 2 < shortest_) return Unlike::kShort;
  return Unlike::kNo;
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
