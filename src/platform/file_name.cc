#include "platform/file_name.h"

#include <string>

#include "text/utf8.h"

namespace {

// Units of UTF-16 in one file name on NTFS (and in a long name on FAT).
constexpr std::size_t kMaxFileNameUnits = 255;
// The cut in the ANSI code page that names have always had.
constexpr std::size_t kMaxAnsiBaseBytes = 255;

}  // namespace

std::size_t windows_base_name_cut(std::string_view base, std::string_view extension,
                                  std::size_t (*ansi_length)(std::wstring_view character)) {
  // The ANSI cut applies to the names the program could always take: those
  // the code page spells in full.
  bool in_ansi = true;
  for (std::size_t pos = 0; in_ansi && pos < base.size();) {
    std::size_t length = character_length(base, pos);
    in_ansi = ansi_length(to_utf16(base.substr(pos, length))) > 0;
    pos += length;
  }

  std::size_t unit_limit = kMaxFileNameUnits - to_utf16(extension).size();
  std::size_t units = 0, ansi_bytes = 0;
  std::size_t cut = 0;
  while (cut < base.size()) {
    std::size_t length = character_length(base, cut);
    std::wstring character = to_utf16(base.substr(cut, length));
    units += character.size();  // a surrogate pair counts two and is never parted
    if (in_ansi) ansi_bytes += ansi_length(character);
    if (units > unit_limit || ansi_bytes > kMaxAnsiBaseBytes) break;
    cut += length;
  }
  return cut;
}

std::string temporary_name_suffix(unsigned long long time, unsigned long long process_id) {
  static unsigned counter = 0;
  unsigned long long seed = time ^ (process_id << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
  constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix = ".chtconv-";
  for (int i = 0; i < 6; ++i) {
    suffix += kDigits[seed % 36];
    seed /= 36;
  }
  return suffix;
}
