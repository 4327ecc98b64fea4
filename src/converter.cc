#include "converter.h"

#include <cstdint>
#include <string>

#include "cheatlist/cheat_list_writer.h"
#include "pat/pat_reader.h"
#include "platform/code_page.h"
#include "text/text_input.h"
#include "text/text_output.h"
#include "system_host.h"

namespace {

constexpr char kUsage[] =
    "\nPAT cheat to Tavrin cheat converter\n"
    "Usage: chtconv [cheatfile.pat]\n"
    "Note: The converted file will be stored in the same location with the extension .dat\n";

constexpr std::size_t kMaxBaseNameBytes = 255;

}  // namespace

ConvertResult convert(ByteSource& input, ByteSink& output, ConvertBuffers buffers) {
  TextInput text_in(input, buffers.input_block);
  TextOutput text_out(output, buffers.output);
  PatReader reader(text_in);
  RecordIndex index;
  while (!text_out.failed() && reader.read_line()) {
    if (reader.process_entry() == EntryKind::kSkip) continue;
    write_record(text_out, index, reader.entry().name.view(), reader.entry().codes.view());
    ++index;
  }
  if (text_in.failed()) return ConvertResult::kReadFailed;
  if (!text_out.flush()) return ConvertResult::kWriteFailed;
  return ConvertResult::kDone;
}

std::string derive_output_name(std::string_view path) {
  // Multibyte characters are stepped over whole: the second byte of one may
  // look like a separator or a dot.
  std::size_t name_start = 0;
  std::size_t last_dot = std::string_view::npos;
  for (std::size_t pos = 0; pos < path.size(); pos += character_length(path, pos)) {
    if (path[pos] == '\\' || path[pos] == '/') name_start = pos + 1;
    if (path[pos] == '.') last_dot = pos;
  }
  // Drive prefixes are passed over, also where the file name starts with
  // one ("C:D:game", "dir\\D:game"): the output name must never designate
  // a drive.
  while (path.size() - name_start >= 2 && path[name_start + 1] == ':') name_start += 2;
  std::string_view base = path.substr(name_start);
  if (last_dot != std::string_view::npos && last_dot >= name_start) {
    base = path.substr(name_start, last_dot - name_start);
  }

  std::size_t cut = 0;
  while (cut < base.size()) {
    std::size_t next = cut + character_length(base, cut);
    if (next > kMaxBaseNameBytes) break;
    cut = next;
  }
  return std::string(base.substr(0, cut)) + ".dat";
}

int run(int argc, char** argv, Host& host) {
  if (argc < 2) {
    host.print(kUsage);
    return 1;
  }
  const char* input_path = argv[1];

  ByteSource* input = host.open_input(input_path);
  if (input == nullptr) {
    host.print(std::string("Error opening ") + input_path + "\n");
    return 1;
  }
  // Creating the output empties it, so it must not be the input itself.
  std::string output_name = derive_output_name(input_path);
  if (host.is_input(output_name.c_str())) {
    host.close_input();
    host.print("Error creating cheat file: " + output_name + " is the input file\n");
    return 1;
  }
  ByteSink* output = host.create_output(output_name.c_str());
  if (output == nullptr) {
    host.close_input();
    host.print("Error creating cheat file\n");
    return 1;
  }

  ConvertResult result = convert(*input, *output);
  host.close_input();
  bool closed = output->close();
  if (result == ConvertResult::kDone && closed) return 0;

  // Never leave a partial cheat file behind.
  host.remove_output(output_name.c_str());
  if (result == ConvertResult::kReadFailed) {
    host.print(std::string("Error reading ") + input_path + "\n");
  } else {
    host.print("Error writing cheat file\n");
  }
  return 1;
}

int run(int argc, char** argv) {
  SystemHost host;
  return run(argc, argv, host);
}
