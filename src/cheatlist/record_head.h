#ifndef CHTCONV_CHEATLIST_RECORD_HEAD_H_
#define CHTCONV_CHEATLIST_RECORD_HEAD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/text_output.h"

// The lines that open a record of the cheat file, up to its name:
// "[index]\r\nName=", where the index is 0 for the first record and one
// more for each record after it. Every record writes it, so it is kept
// formatted and counts up in its own digits: a record copies it as one
// block of fixed size, and counting up changes one byte nine times in ten,
// where formatting the number anew would cost dozens of instructions.
class RecordHead {
 public:
  // copy_to() writes this many bytes, at least the longest head: the
  // bytes past the head fall in the output's scratch bytes.
  static constexpr std::size_t kCopySize = TextOutput::kScratchSize;

  explicit RecordHead(std::uint64_t index = 0);

  std::size_t size() const { return kEnd - start_; }
  std::string_view text() const { return {bytes_.data() + start_, size()}; }

  // Copies the head to `to` and returns the end of the copy. It writes
  // kCopySize bytes all the same: one copy of a size fixed when the program
  // is built costs less than one of the head's own size. The bytes past the
  // head are scratch, for what follows to write over.
  char* copy_to(char* to) const {
    std::memcpy(to, bytes_.data() + start_, kCopySize);
    return to + size();
  }

  RecordHead& operator++() {
    if (bytes_[kLastDigit] != '9') {
      ++bytes_[kLastDigit];
    } else {
      carry();
    }
    return *this;
  }

 private:
  static constexpr std::string_view kAfterIndex = "]\r\nName=";
  static constexpr std::size_t kMaxDigits = 20;  // any 64-bit count
  // The last digit stays in place and the head grows to the left, so that
  // counting up finds it without looking at the length. With the most
  // digits the '[' is at 0.
  static constexpr std::size_t kLastDigit = kMaxDigits;
  static constexpr std::size_t kEnd = kLastDigit + 1 + kAfterIndex.size();
  static_assert(kEnd <= kCopySize, "the longest head fits one copy");

  // Sets the trailing 9s to 0 and counts up the digit before them, or puts
  // a new first digit 1 where the '[' was.
  void carry();

  // Holds the copy from the shortest head, which starts furthest right.
  std::array<char, kLastDigit - 1 + kCopySize> bytes_{};
  std::size_t start_;  // where the head's '[' is
};

#endif  // CHTCONV_CHEATLIST_RECORD_HEAD_H_
