#ifndef CHTCONV_PAT_USUAL_LINE_SCAN_H_
#define CHTCONV_PAT_USUAL_LINE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pat/scan_pattern.h"
#include "text/byte_masks.h"

// The longest line the scans from masks take; longer ones go to the full
// scanner.
inline constexpr std::size_t kUsualLineMaxSize = ByteMasks::kLineBits;

// True when `line` has nothing but white space before its end or its first
// NUL byte, as is_blank() says, from the line's masks.
inline bool is_blank(std::string_view line, ByteMasks::Line masks) {
  // Most lines start with a byte that is neither white space nor NUL.
  if (((masks.space | masks.name_end) & 1) == 0 && !line.empty()) return false;
  if (line.size() > kUsualLineMaxSize) return is_blank(line);
  const std::uint64_t content = ~masks.space & ~(~std::uint64_t{0} << line.size());
  // The first byte that is not white space is NUL or past the end.
  return content == 0 || (masks.name_end >> std::countr_zero(content) & 1) != 0;
}

namespace usual_line_detail {

// The end of the code that starts a line, "%s" followed by "\t": the
// position of its TAB, or 0 where the code is not of the usual shape
// (white space or NUL first, no TAB after it). `stops` marks the bytes
// that end a token and every bit past the line.
inline std::size_t code_tab(std::string_view line, std::uint64_t stops) {
  if (stops & 1) return 0;
  const std::size_t tab = static_cast<std::size_t>(std::countr_zero(stops));
  return tab < line.size() && line[tab] == '\t' ? tab : 0;
}

}  // namespace usual_line_detail

// A fast path for the line most cheat lists are made of: a code, a TAB, a
// marker, white space and a name, up to 57 bytes ("FF0100:0005\t- Lives").
// It scans such a line as "%s\t%s %[^\r\n]" does, with bit operations on
// the masks of the line's bytes instead of a search per field. It answers
// only where that scan would fill all three fields, and leaves every other
// line to it.
//
// Returns 3 with `fields` set as the scan would set them, or 0 with
// `fields` untouched.
inline int scan_usual_line(std::string_view line, ByteMasks::Line masks,
                           std::span<std::string_view, 3> fields) {
  const std::size_t size = line.size();
  if (size == 0 || size > kUsualLineMaxSize) return 0;
  const std::uint64_t past = ~std::uint64_t{0} << size;
  // Bytes that end a token: white space, NUL, and the end of the line.
  const std::uint64_t stops = masks.space | masks.name_end | past;

  // The code: from the first byte up to a TAB.
  const std::size_t tab = usual_line_detail::code_tab(line, stops);
  if (tab == 0) return 0;
  // The marker: right after the TAB, up to white space (not NUL).
  const std::size_t marker = tab + 1;
  if (marker == size || (stops >> marker & 1) != 0) return 0;
  const std::size_t marker_end =
      marker + static_cast<std::size_t>(std::countr_zero(stops >> marker));
  if (marker_end >= size || (masks.space >> marker_end & 1) == 0) return 0;
  // The name: after the white space, not NUL, up to NUL, CR, LF or the end.
  const std::size_t name =
      marker_end + static_cast<std::size_t>(std::countr_zero((~masks.space | past) >> marker_end));
  if (name >= size || (masks.name_end >> name & 1) != 0) return 0;
  const std::size_t name_end =
      name + static_cast<std::size_t>(std::countr_zero((masks.name_end | past) >> name));

  fields[0] = std::string_view(line.data(), tab);
  fields[1] = std::string_view(line.data() + marker, marker_end - marker);
  fields[2] = std::string_view(line.data() + name, name_end - name);
  return 3;
}

// The same for the lines of a group, a code and the rest of the line
// ("FF0302:0001\t| |- x Laser"), as "%s\t%[^\r\n]" scans them. Returns 2
// with `fields` set, or 0 with `fields` untouched where that scan would not
// fill both.
inline int scan_code_and_rest(std::string_view line, ByteMasks::Line masks,
                              std::span<std::string_view, 2> fields) {
  const std::size_t size = line.size();
  if (size == 0 || size > kUsualLineMaxSize) return 0;
  const std::uint64_t past = ~std::uint64_t{0} << size;
  const std::size_t tab = usual_line_detail::code_tab(line, masks.space | masks.name_end | past);
  if (tab == 0) return 0;
  // The rest: after the white space that follows the code (the TAB of the
  // pattern matches any run of it), at least one byte, up to NUL, CR, LF or
  // the end.
  const std::size_t rest =
      tab + static_cast<std::size_t>(std::countr_zero((~masks.space | past) >> tab));
  if (rest >= size) return 0;
  const std::uint64_t rest_ends = (masks.name_end | past) >> rest;
  if ((rest_ends & 1) != 0) return 0;
  fields[0] = std::string_view(line.data(), tab);
  fields[1] =
      std::string_view(line.data() + rest, static_cast<std::size_t>(std::countr_zero(rest_ends)));
  return 2;
}

#endif  // CHTCONV_PAT_USUAL_LINE_SCAN_H_
