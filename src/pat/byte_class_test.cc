#include "pat/byte_class.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::size_t naive_find_first(const ByteClass& members, std::string_view text, std::size_t pos) {
  while (pos < text.size() && !members.contains(text[pos])) ++pos;
  return pos;
}

// The word-at-a-time search must find exactly what a byte-by-byte one finds,
// whatever the members, the text, the start and the word boundaries.
TEST(ByteClassTest, FindsWhatAByteByByteSearchFinds) {
  const std::vector<std::vector<unsigned char>> classes = {
      {},
      {0},
      {0, '\t', '\n', '\v', '\f', '\r', ' '},  // what ends a token
      {0, '\n', '\r'},                         // what ends a name
      {0x7e},
      {0x7f},
      {0x80},
      {0, '\n', 0xff},
      {'a'},
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> rare(0, 40);
  for (const auto& bytes : classes) {
    ByteClass members;
    for (unsigned char b : bytes) members.add(b);
    for (int i = 0; i < 3000; ++i) {
      // Mostly letters, sometimes any byte, so that members come rarely.
      std::string text(static_cast<std::size_t>(rare(random)), 'x');
      for (char& c : text) {
        if (rare(random) < 4) c = static_cast<char>(byte(random));
      }
      for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        ASSERT_EQ(members.find_first(text, pos), naive_find_first(members, text, pos))
            << "text of " << text.size() << " bytes from " << pos;
      }
    }
  }
}

}  // namespace
