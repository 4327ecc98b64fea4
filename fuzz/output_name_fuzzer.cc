// The output name rule on any path: a file name for the current directory,
// ending in ".dat", whose base is the start of the path's file name, cut to
// at most 255 bytes between whole characters.

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "output_name.h"

namespace {

// An independent UTF-8 check (RFC 3629: no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = byte(pos);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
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
    pos += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  std::string name = derive_output_name(path);

  fuzz_check(name.ends_with(".dat"), "does not end in .dat");
  std::string_view base(name.data(), name.size() - 4);
  fuzz_check(base.size() <= 255, "base name longer than 255 bytes");
  fuzz_check(base.find_first_of("/\\") == std::string_view::npos, "has a separator");
  fuzz_check(!(base.size() >= 2 && base[1] == ':'), "has a drive");

  // In UTF-8 no byte of a multibyte character is a separator or a dot, so
  // the last component is what follows the last separator, less any drive
  // prefixes, and its stem is what comes before its last dot.
  std::size_t separator = path.find_last_of("/\\");
  std::string_view stem = separator == std::string_view::npos ? path : path.substr(separator + 1);
  while (stem.size() >= 2 && stem[1] == ':') stem.remove_prefix(2);
  stem = stem.substr(0, stem.rfind('.'));
  fuzz_check(stem.starts_with(base), "base is not the start of the file name");
  // Cut only to make it fit, and by less than a character.
  if (base.size() < stem.size()) fuzz_check(base.size() > 255 - 4, "cut too short");
  if (is_valid_utf8(path)) fuzz_check(is_valid_utf8(base), "splits a UTF-8 character");
  return 0;
}
