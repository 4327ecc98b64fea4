// Micro-benchmarks of the scanner, the reader and the writer, in memory.

#include <benchmark/benchmark.h>

#include <span>
#include <string>

#include "cheatlist/cheat_list_writer.h"
#include "pat/pat_reader.h"
#include "text/byte_stream.h"
#include "text/text_input.h"
#include "text/text_output.h"

namespace {

// Each pattern of the reader on a line of the shape it is for.
void BM_Scan(benchmark::State& state, const char* pattern_text, const char* line) {
  const ScanPattern pattern(pattern_text);
  std::string_view fields[3];
  for (auto _ : state) {
    benchmark::DoNotOptimize(pattern.scan(line, std::span(fields)));
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK_CAPTURE(BM_Scan, single, "%s\t%s %[^\r\n]", "FF0100:0005\t- Infinite lives");
BENCHMARK_CAPTURE(BM_Scan, pair_closer, "%s\t/ %s %[^\r\n]", "FF0202:0001\t/ - Level select");
BENCHMARK_CAPTURE(BM_Scan, group_line, "%s\t%[^\r\n]", "FF0302:0001\t| |- x Laser");
BENCHMARK_CAPTURE(BM_Scan, branch_line, "%s\t| | %s %[^\r\n]", "FF0306:0003\t| | y Homing bomb");
BENCHMARK_CAPTURE(BM_Scan, member_line, "%s\t| |-%s %[^\r\n]", "FF0302:0001\t| |- x Laser");

// A cheat list of every shape, repeated to about a megabyte.
std::string sample_list() {
  const std::string block =
      "NOTA-CODE\t- Player\r\n"
      "FF0100:0005\t- Infinite lives\r\n"
      "FF0102:0009\t- Max health\r\n"
      "FF0200:0001\t\\_ Level select\r\n"
      "FF0202:0001\t/ - Level select\r\n"
      "FF0300:00FF\t|\\ Weapons\r\n"
      "FF0302:0001\t| |- x Laser\r\n"
      "FF0304:0002\t| |_\r\n"
      "FF0306:0003\t| | y Homing bomb\r\n"
      "FF0308:0004\t|/\r\n";
  std::string list;
  while (list.size() < (1 << 20)) list += block;
  return list;
}

void BM_Reader(benchmark::State& state) {
  const std::string list = sample_list();
  for (auto _ : state) {
    MemorySource source(list);
    TextInput input(source);
    PatReader reader(input);
    while (reader.next()) benchmark::DoNotOptimize(reader.codes());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_Reader);

// Discards what it is given, so that only the writer is measured.
class NullSink : public ByteSink {
 public:
  bool write(const char* data, std::size_t) override {
    benchmark::DoNotOptimize(data);
    return true;
  }
  bool close() override { return true; }
};

void BM_Writer(benchmark::State& state) {
  NullSink sink;
  TextOutput out(sink);
  CheatListWriter writer(out);
  for (auto _ : state) writer.write_record("Infinite lives", "FF0100:0005");
  out.flush();
}
BENCHMARK(BM_Writer);

}  // namespace

BENCHMARK_MAIN();
