#include "support/scan_oracle.h"

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "pat/scan_pattern.h"
#include "text/byte_masks.h"

namespace {

std::string sentinel_for(const std::string& line) { return std::string(line.size() + 1, '#'); }

}  // namespace

ScanResult scan_with_sscanf(const char* pattern, const std::string& line) {
  const std::string sentinel = sentinel_for(line);
  std::vector<std::vector<char>> buffers(3, std::vector<char>(sentinel.size() + 1));
  for (auto& buffer : buffers) sentinel.copy(buffer.data(), sentinel.size());
  int filled =
      std::sscanf(line.c_str(), pattern, buffers[0].data(), buffers[1].data(), buffers[2].data());
  ScanResult result;
  result.filled = filled < 0 ? 0 : filled;  // EOF: nothing was filled
  for (std::size_t i = 0; i < buffers.size(); ++i) result.fields[i] = buffers[i].data();
  return result;
}

namespace {

template <typename Scan>
ScanResult scan_into_result(Scan scan, const std::string& line) {
  const std::string sentinel = sentinel_for(line);
  std::string_view fields[3] = {sentinel, sentinel, sentinel};
  ScanResult result;
  result.filled = scan(line, std::span<std::string_view>(fields));
  for (std::size_t i = 0; i < result.fields.size(); ++i) result.fields[i] = fields[i];
  return result;
}

}  // namespace

ScanResult scan_with_pattern(const char* pattern, const std::string& line) {
  const ScanPattern compiled(pattern);
  return scan_into_result(
      [&](std::string_view text, std::span<std::string_view> fields) {
        return compiled.scan(text, fields);
      },
      line);
}

ScanResult scan_with_fixed_pattern(reader_patterns::ScanFunction scan, const std::string& line) {
  return scan_into_result(scan, line);
}

ScanResult scan_with_masks(reader_patterns::MaskScanFunction scan, const std::string& line,
                           const std::string& after) {
  const std::string buffer = line + after;
  const ByteMasks::Line masks = ByteMasks::classify_line(buffer.data());
  return scan_into_result(
      [&](std::string_view text, std::span<std::string_view> fields) {
        // The fields must point into the buffer, as into the input's.
        return scan(std::string_view(buffer.data(), text.size()), masks, fields);
      },
      line);
}

std::ostream& operator<<(std::ostream& out, const ScanResult& result) {
  out << result.filled << " filled";
  for (const std::string& field : result.fields) out << ", \"" << field << '"';
  return out;
}
