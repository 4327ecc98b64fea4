#ifndef CHTCONV_PAT_CODE_HABITS_H_
#define CHTCONV_PAT_CODE_HABITS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the codes of a list read so far have in common, to tell a code
// that is like none of them. Codes are hexadecimal digits with separators,
// in capitals or in small letters, or the capitals of Game Genie codes; no
// code has small letters past "f", and few are shorter than four bytes, so
// a token of a split name taken as a code ("ty", "through", "9") stands
// out. Lists that mix shapes of codes give no finding for any of them.
// Constant memory: a few counts and the last code.
class CodeHabits {
 public:
  // A code, and whether it has small letters past "f", found once.
  struct Code {
    explicit Code(std::string_view code);
    std::string_view text;
    bool small_letters;
  };
  // Where a code is like none before it, what is unlike.
  enum class Unlike : unsigned char { kNo, kSmallLetters, kShort };

  // With `codes_to_come`, what the code would be once that many more codes
  // show the same habits: such a code waits for the next code.
  Unlike unlike(const Code& code, std::uint64_t codes_to_come = 0) const;
  // Whether `next`, the code after `code`, shows the habit `code` is
  // unlike.
  static bool confirms(Unlike unlike, std::string_view code, const Code& next);
  // A code that ends with a marker's character where no code before did.
  bool ends_with_marker(std::string_view code) const;
  std::size_t shortest() const { return shortest_; }
  // The last code taken, of the shape a lost line's code most likely has.
  std::string_view last() const { return {last_.data(), last_size_}; }

  // A code taken as one, with none of the findings above.
  void add(const Code& code);
  void add(std::string_view code, bool small_letters);

 private:
  std::uint64_t count_ = 0;
  bool small_letters_ = false;  // a code with small letters past "f"
  bool marker_ends_ = false;    // a code that ends with a marker's character
  std::size_t shortest_ = 0;
  std::array<char, 32> last_{};
  std::size_t last_size_ = 0;
};

// The characters authors use as a marker, which glued to a name or a code
// make one token of both.
inline constexpr std::string_view kMarkerCharacters = "-*+~>=";

#endif  // CHTCONV_PAT_CODE_HABITS_H_
