#include "platform/file_name.h"

#include <string>

#include "text/utf8.h"

namespace {

// The cut in the ANSI code page that base names have always had: a rule of
// the program's own, not the system's limit on a file name.
constexpr std::size_t kMaxAnsiBaseBytes = 255;

}  // namespace

std::size_t fitting_length(std::string_view text, std::size_t room) {
  std::size_t cut = 0, length = 0;
  while (cut < text.size()) {
    const std::size_t next = character_length(text, cut);
    length += file_name_length(text.substr(cut, next));
    if (length > room) break;
    cut += next;
  }
  return cut;
}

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

  // The Windows limit in UTF-16 units, whatever system this runs on.
  std::size_t unit_limit = kMaxFileName - to_utf16(extension).size();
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

std::string temporary_name(std::string_view target, unsigned long long time,
                           unsigned long long process_id) {
  const std::string suffix = temporary_name_suffix(time, process_id);
  const std::size_t start = file_name_start(target);
  const std::string_view name = target.substr(start);
  // Room for the dot and the suffix.
  const std::size_t kept = fitting_length(name, kMaxFileName - 1 - file_name_length(suffix));
  return std::string(target.substr(0, start)) + "." + std::string(name.substr(0, kept)) + suffix;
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
