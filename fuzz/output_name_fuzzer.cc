// The output name rule on any path: a file name for the current directory,
// ending in ".dat", that fits a Linux file name (255 bytes), whose base is
// the start of the path's file name, cut between whole characters only to
// make it fit.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "output_name.h"

namespace {

// An independent UTF-8 decoder (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF); false when `text` is not UTF-8.
bool decode_utf8(std::string_view text, std::vector<char32_t>& codes,
                 std::vector<std::size_t>& starts) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = byte(pos);
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    if (length == 0 || pos + length > text.size()) return false;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(pos + i) & 0xC0) != 0x80) return false;
      code = code << 6 | (byte(pos + i) & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    codes.push_back(code);
    starts.push_back(pos);
    pos += length;
  }
  starts.push_back(pos);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  std::string name = derive_output_name(path);

  fuzz_check(name.ends_with(".dat"), "does not end in .dat");
  fuzz_check(name.size() <= 255, "longer than a file name may be");
  std::string_view base(name.data(), name.size() - 4);
  fuzz_check(base.find_first_of("/\\") == std::string_view::npos, "has a separator");

  std::vector<char32_t> codes;
  std::vector<std::size_t> starts;
  if (!decode_utf8(path, codes, starts)) return 0;
  // The rule by characters: a drive prefix of the path, the last component,
  // drive prefixes at its start, and the stem before its last dot.
  std::size_t first = codes.size() >= 2 && codes[1] == ':' ? 2 : 0;
  for (std::size_t i = first; i < codes.size(); ++i) {
    if (codes[i] == '/' || codes[i] == '\\') first = i + 1;
  }
  while (codes.size() - first >= 2 && codes[first + 1] == ':') first += 2;
  std::size_t end = codes.size();
  for (std::size_t i = first; i < codes.size(); ++i) {
    if (codes[i] == '.') end = i;
  }
  std::string_view stem = path.substr(starts[first], starts[end] - starts[first]);
  fuzz_check(stem.starts_with(base), "base is not the start of the file name");
  // Cut only to make it fit, by less than a character, and between
  // characters.
  if (base.size() < stem.size()) {
    fuzz_check(base.size() > 251 - 4, "cut too short");
    std::size_t cut = starts[first] + base.size();
    bool between = false;
    for (std::size_t start : starts) between = between || start == cut;
    fuzz_check(between, "splits a UTF-8 character");
  }
  return 0;
}
