#ifndef CHTCONV_COUNTED_H_
#define CHTCONV_COUNTED_H_

#include <cstdint>
#include <string>

// A count and the word for what it counts, in the singular for one:
// "1 cheat", "0 cheats", "2 cheats". Every message that counts says it so.
inline std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

#endif  // CHTCONV_COUNTED_H_
