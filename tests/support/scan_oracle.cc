#include "support/scan_oracle.h"

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "pat/pat_reader.h"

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

ScanResult scan_with_reader(const char* pattern, const std::string& line,
                            const std::string& after) {
  const std::string sentinel = sentinel_for(line);
  const std::string buffer = line + after;
  std::string_view fields[3] = {sentinel, sentinel, sentinel};
  ScanResult result;
  result.filled =
      ScanPattern(pattern).scan(std::string_view(buffer.data(), line.size()), fields).filled;
  for (std::size_t i = 0; i < result.fields.size(); ++i) result.fields[i] = fields[i];
  return result;
}

std::ostream& operator<<(std::ostream& out, const ScanResult& result) {
  out << result.filled << " filled";
  for (const std::string& field : result.fields) out << ", \"" << field << '"';
  return out;
}
