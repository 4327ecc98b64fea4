#ifndef CHTCONV_PAT_USUAL_LINE_SCAN_H_
#define CHTCONV_PAT_USUAL_LINE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pat/byte_class.h"
#include "pat/scan_pattern.h"

// The readable bytes a line must have after it for scan_usual_line().
inline constexpr std::size_t kUsualLinePadding = 64;

// A fast path for the line most cheat lists are made of: a code, a TAB, a
// marker, white space and a name, up to 64 bytes ("FF0100:0005\t- Lives").
// It scans such a line as "%s\t%s %[^\r\n]" does, with bit operations on
// masks of the line's bytes instead of a search per field. It answers only
// where that scan would fill all three fields, and leaves every other line
// to it.
//
// `line` must be followed by kUsualLinePadding readable bytes, of any
// value. Returns 3 with `fields` set as the scan would set them, or 0 with
// `fields` untouched.
inline int scan_usual_line(std::string_view line, std::span<std::string_view, 3> fields) {
#if defined(__SSE2__)
  const std::size_t size = line.size();
  if (size == 0 || size > 64) return 0;

  // Bits for the bytes up to 0x20 (white space, NUL and other control
  // bytes) and up to 0x0D (which takes in NUL, CR and LF). Bits past the
  // end of the line come from the bytes after it and mean nothing.
  std::uint64_t low = 0;
  std::uint64_t breaks = 0;
  auto classify = [&](std::size_t at) {
    const __m128i bytes = load_sixteen(line.data() + at);
    low |= std::uint64_t{bytes_up_to(bytes, 0x20)} << at;
    breaks |= std::uint64_t{bytes_up_to(bytes, 0x0D)} << at;
  };
  classify(0);
  classify(16);
  if (size > 32) {
    classify(32);
    classify(48);
  }

  // The code: from the first byte, which must not be white space, up to a
  // TAB, with no other byte up to 0x20 before it.
  if (low & 1) return 0;
  const std::size_t tab = static_cast<std::size_t>(std::countr_zero(low));
  if (tab >= size || line[tab] != '\t') return 0;
  // The marker: right after the TAB, up to white space.
  const std::size_t marker = tab + 1;
  if (marker == size || low >> marker & 1) return 0;
  const std::size_t marker_end = marker + static_cast<std::size_t>(std::countr_zero(low >> marker));
  if (marker_end >= size || !is_scan_space(line[marker_end])) return 0;
  // The name: after the white space, up to NUL, CR, LF or the end.
  const std::size_t name = skip_scan_space(line, marker_end);
  if (name == size || line[name] == '\0') return 0;
  std::size_t name_end = size;
  for (std::uint64_t candidates = breaks >> name; candidates != 0; candidates &= candidates - 1) {
    const std::size_t at = name + static_cast<std::size_t>(std::countr_zero(candidates));
    if (at >= size) break;
    if (line[at] == '\0' || line[at] == '\r' || line[at] == '\n') {
      name_end = at;
      break;
    }
  }

  fields[0] = std::string_view(line.data(), tab);
  fields[1] = std::string_view(line.data() + marker, marker_end - marker);
  fields[2] = std::string_view(line.data() + name, name_end - name);
  return 3;
#else
  (void)line;
  (void)fields;
  return 0;
#endif
}

#endif  // CHTCONV_PAT_USUAL_LINE_SCAN_H_
