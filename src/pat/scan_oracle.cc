#include "pat/scan_oracle.h"

#include <cstdio>
#include <vector>

#include "pat/scan_pattern.h"

namespace {

std::string sentinel_for(const std::string& line) { return std::string(line.size() + 1, '#'); }

}  // namespace

ScanResult scan_with_sscanf(const char* pattern, const std::string& line) {
  const std::string sentinel = sentinel_for(line);
  std::vector<std::vector<char>> buffers(3, std::vector<char>(sentinel.size() + 1));
  for (auto& buffer : buffers) sentinel.copy(buffer.data(), sentinel.size());
  int filled = std::sscanf(line.c_str(), pattern, buffers[0].data(), buffers[1].data(),
                           buffers[2].data());
  ScanResult result;
  result.filled = filled < 0 ? 0 : filled;  // EOF: nothing was filled
  for (std::size_t i = 0; i < buffers.size(); ++i) result.fields[i] = buffers[i].data();
  return result;
}

ScanResult scan_with_pattern(const char* pattern, const std::string& line) {
  ScanResult result;
  result.fields.fill(sentinel_for(line));
  result.filled = ScanPattern(pattern).scan(
      line, {&result.fields[0], &result.fields[1], &result.fields[2]});
  return result;
}

std::ostream& operator<<(std::ostream& out, const ScanResult& result) {
  out << result.filled << " filled";
  for (const std::string& field : result.fields) out << ", \"" << field << '"';
  return out;
}
