// The whole conversion in memory: any bytes in, a well-formed cheat file
// out (or, for UTF-16 text, a refusal and nothing), the same whatever the
// sizes of the reads and the buffers, and the same with the checker looking
// on: it counts as many cheats as the file has records, and reports each
// finding on a line of the list.

#include <algorithm>
#include <cstdint>
#include <string>

#include "converter.h"
#include "fuzz_check.h"
#include "pat/list_check.h"
#include "support/cheat_file_check.h"

namespace {

// UTF-16 text: with a byte-order mark, or two characters with a zero byte
// beside each, in either byte order; in the text as it is read, which a
// 0x1A ends.
bool is_utf16(std::string_view input) {
  input = input.substr(0, input.find('\x1a'));
  if (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF")) return true;
  if (input.size() < 4) return false;
  const auto zero = [&](std::size_t i) { return input[i] == '\0'; };
  return (!zero(0) && zero(1) && !zero(2) && zero(3)) ||
         (zero(0) && !zero(1) && zero(2) && !zero(3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool utf16 = is_utf16(input);
  const ConvertResult expected = utf16 ? ConvertResult::kUtf16Input : ConvertResult::kDone;

  // Buffers of a few KiB instead of the program's hundreds: allocating those
  // for every input slows the fuzzer more than tenfold, and the code paths
  // are the same.
  MemorySource source(input);
  MemorySink output;
  fuzz_check(convert(source, output, {.input_block = 4096, .output = 4096}) == expected,
             "conversion failed");
  CheatFileShape shape = check_cheat_file(output.bytes());
  fuzz_check(shape.fault.empty(), shape.fault);
  // A record takes at least one line.
  const auto lines = static_cast<std::int64_t>(std::count(input.begin(), input.end(), '\n')) + 1;
  fuzz_check(shape.records <= lines, "more records than lines");

  const auto check_finding = [&](const Finding& finding) {
    fuzz_check(finding.line >= 1 && static_cast<std::int64_t>(finding.line) <= lines,
               "a finding outside the list");
    fuzz_check(finding.text.size() <= kShownTextSize, "a finding's line shown too long");
    fuzz_check(!describe(finding).empty(), "a finding without words");
  };
  for (std::size_t block : {std::size_t{4096}, std::size_t{1}}) {
    MemorySource check_source(input, block);
    const ListCheck check = check_list(check_source, check_finding, block);
    fuzz_check((check.failure == TextInput::Failure::kUtf16) == utf16, "check failed");
    fuzz_check(static_cast<std::int64_t>(check.cheats) == shape.records,
               "the check counts other cheats than the conversion writes");

    MemorySource watched_source(input, block);
    MemorySink watched;
    ListChecker checker(check_finding);
    fuzz_check(convert(watched_source, watched, {.input_block = block, .output = 4096}, &checker) ==
                   expected,
               "conversion with the checker looking on failed");
    fuzz_check(watched.bytes() == output.bytes(), "the checker looking on changed the output");
    fuzz_check(checker.cheats() == check.cheats, "the checker counts other cheats in a conversion");
  }

  // Short reads and tiny buffers: lines straddle blocks, the input buffer
  // grows, and text longer than the output buffer is written past it.
  for (std::size_t step : {std::size_t{1}, std::size_t{7}}) {
    MemorySource trickle(input, step);
    MemorySink small;
    fuzz_check(convert(trickle, small, {.input_block = step, .output = 2 * step}) == expected,
               "conversion with small buffers failed");
    fuzz_check(small.bytes() == output.bytes(), "output depends on the sizes of reads and buffers");
  }
  return 0;
}
