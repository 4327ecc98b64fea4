// The whole conversion in memory: any bytes in, a well-formed cheat file
// out, the same whatever the sizes of the reads and the buffers.

#include <algorithm>
#include <cstdint>
#include <string>

#include "converter.h"
#include "fuzz_check.h"
#include "support/cheat_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  // Buffers of a few KiB instead of the program's hundreds: allocating those
  // for every input slows the fuzzer more than tenfold, and the code paths
  // are the same.
  MemorySource source(input);
  MemorySink output;
  fuzz_check(convert(source, output, {.input_block = 4096, .output = 4096}) == ConvertResult::kDone,
             "conversion failed");
  CheatFileShape shape = check_cheat_file(output.bytes());
  fuzz_check(shape.fault.empty(), shape.fault);
  // A record takes at least one line.
  fuzz_check(
      shape.records <= static_cast<std::int64_t>(std::count(input.begin(), input.end(), '\n')) + 1,
      "more records than lines");

  // Short reads and tiny buffers: lines straddle blocks, the input buffer
  // grows, and text longer than the output buffer is written past it.
  for (std::size_t step : {std::size_t{1}, std::size_t{7}}) {
    MemorySource trickle(input, step);
    MemorySink small;
    fuzz_check(
        convert(trickle, small, {.input_block = step, .output = 2 * step}) == ConvertResult::kDone,
        "conversion with small buffers failed");
    fuzz_check(small.bytes() == output.bytes(), "output depends on the sizes of reads and buffers");
  }
  return 0;
}
