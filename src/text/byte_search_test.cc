#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

bool is_space_or_nul(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0'; }
bool is_cr_lf_or_nul(char c) { return c == '\r' || c == '\n' || c == '\0'; }
// The lowest and the highest stop that find_stop<0x7F> takes.
bool is_nul_or_tilde(char c) { return c == '\0' || c == '~'; }

std::size_t one_by_one(std::string_view text, std::size_t from, bool (*is_stop)(char)) {
  while (from < text.size() && !is_stop(text[from])) ++from;
  return from;
}

// The search a word at a time finds what a search byte by byte finds, from
// every position of texts of every length around a word's, whatever bytes
// they hold: stops, other bytes below the bound (which it must pass over),
// and bytes above 0x7F, among letters; also at the highest bound, 0x7F,
// with stops from 0 to just below it. Each text ends where its memory
// does, so that a read past it shows under AddressSanitizer.
TEST(ByteSearchTest, FindsWhatASearchByteByByteFinds) {
  std::mt19937 random(1213);
  const std::string pieces = std::string("aZ09:-|/\\_\x7f\x80\xff\x1f\x01 \t\v\r\n~", 21) + '\0';
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> letters(0, 3);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t size = static_cast<std::size_t>(round % 40);
    std::unique_ptr<char[]> memory(new char[size]);
    for (std::size_t i = 0; i < size; ++i)
      memory[i] = letters(random) != 0 ? 'x' : pieces[pick(random)];
    const std::string_view text(memory.get(), size);
    for (std::size_t from = 0; from <= size; ++from) {
      ASSERT_EQ(find_stop<0x21>(text, from, is_space_or_nul),
                one_by_one(text, from, is_space_or_nul))
          << "text \"" << std::string(text) << "\" from " << from;
      ASSERT_EQ(find_stop<0x0E>(text, from, is_cr_lf_or_nul),
                one_by_one(text, from, is_cr_lf_or_nul))
          << "text \"" << std::string(text) << "\" from " << from;
      ASSERT_EQ(find_stop<0x7F>(text, from, is_nul_or_tilde),
                one_by_one(text, from, is_nul_or_tilde))
          << "text \"" << std::string(text) << "\" from " << from;
    }
  }
}

// At the highest bound a stop in the text's last word, right after a
// letter that is no stop, takes a borrow from it and is found all the same.
TEST(ByteSearchTest, FindsAStopAfterALetterInTheLastWordAtTheHighestBound) {
  for (const std::string_view text :
       {std::string_view("abcdefg\0", 8), std::string_view("abcdefghijklmno\0", 16),
        std::string_view("abcdefg~")}) {
    EXPECT_EQ(find_stop<0x7F>(text, 0, is_nul_or_tilde), text.size() - 1) << text.size();
  }
}

}  // namespace
