#include "converter.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "cheatlist/cheat_list_writer.h"
#include "output_name.h"
#include "pat/finding.h"
#include "pat/list_check.h"
#include "pat/pat_reader.h"
#include "platform/command_line.h"
#include "read_failure.h"
#include "text/text_input.h"
#include "text/text_output.h"

namespace {

// The program's own wording, with the line of --check added; the note
// says where the cheat file goes: the current directory, whatever
// directory the input is in.
constexpr char kUsage[] =
    "\nPAT cheat to Tavrin cheat converter\n"
    "Usage: chtconv [cheatfile.pat]\n"
    "       chtconv --check cheatfile.pat   (lists what may not convert as meant; writes nothing)\n"
    "Note: The converted file will be stored in the current directory with the extension .dat\n";

// --help: the usage text, then the switches as this system spells them,
// their words lined up.
std::string help_text() {
  constexpr std::size_t kSwitchColumn = 15;
  const std::string_view help = help_switches();
  return std::string(kUsage) +
         "\nSwitches, as the first argument:\n"
         "  --check FILE   list what may not convert as meant; write nothing\n"
         "  " +
         std::string(help) + std::string(kSwitchColumn - help.size(), ' ') +
         "show this help\n"
         "  --version      show the version\n";
}

// CHTCONV_VERSION is the project's version, given by the build.
constexpr char kVersion[] = "chtconv " CHTCONV_VERSION "\n";

// A cheat file is some 1.6 times the size of its list, so an output buffer
// of twice the input's size takes a small one whole: a small conversion
// then needs no large buffer and writes once.
std::size_t output_buffer_size(const ByteSource& input, std::size_t largest) {
  const auto expected = input.expected_size();
  if (!expected || *expected >= largest) return largest;
  return std::min(largest, 2 * static_cast<std::size_t>(*expected) + 4096);
}

void print_read_error(Host& host, const char* input_path, const char* reason) {
  host.print(read_error_message(input_path, reason) + "\n");
}

// Follows a message that reported a failure with the system's reason for
// it on standard error, as Unix tools give it: "chtconv: FILE: reason",
// FILE the file the failing call was on. Nothing where no system call
// failed (memory ran out, the text is UTF-16, the output is the input):
// the message says all there is.
void print_reason(Host& host, const std::string& file, const SystemReason& reason) {
  if (reason.words.empty()) return;
  host.print_error("chtconv: " + (reason.place.empty() ? file : reason.place) + ": " +
                   reason.words + "\n");
}

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// --check: reads the list as a conversion does, writes nothing, and prints
// each finding as FILE:LINE:COLUMN: what happened, as compilers do, then a
// summary.
// Status 0 when nothing was found.
int check_file(const char* input_path, Host& host) {
  ByteSource* input = host.open_input(input_path);
  if (input == nullptr) {
    host.print(std::string("Error opening ") + input_path + "\n");
    print_reason(host, input_path, host.input_reason());
    return 1;
  }
  ListCheck result;
  try {
    result = check_list(*input, [&](const Finding& finding) {
      host.print(std::string(input_path) + ":" + std::to_string(finding.line) + ":" +
                 std::to_string(finding.column) + ": " + describe(finding) + "\n");
    });
  } catch (const std::bad_alloc&) {
    host.close_input();
    print_read_error(host, input_path, kOutOfMemoryReason);
    return 1;
  }
  host.close_input();
  if (result.failure != TextInput::Failure::kNone) {
    const bool utf16 = result.failure == TextInput::Failure::kUtf16;
    print_read_error(host, input_path, utf16 ? kUtf16Reason : "");
    if (!utf16) print_reason(host, input_path, host.input_reason());
    return 1;
  }
  // A byte-order mark is no fault: it is told of, not counted.
  host.print(std::string(input_path) + ": " + counted(result.cheats, "cheat", "cheats") + ", " +
             counted(result.findings, "finding", "findings") +
             (result.byte_order_mark ? ", UTF-8 byte-order mark passed over" : "") + "\n");
  return result.findings == 0 ? 0 : 1;
}

}  // namespace

ConvertResult convert(ByteSource& input, ByteSink& output, ConvertBuffers buffers,
                      ReadingObserver* observer) {
  TextInput text_in(input, buffers.input_block);
  TextOutput text_out(output, output_buffer_size(input, buffers.output));
  PatReader reader(text_in, observer);
  CheatListWriter writer(text_out);
  while (!text_out.failed() && reader.next()) writer.write_record(reader.name(), reader.codes());
  if (text_in.failed()) {
    return text_in.failure() == TextInput::Failure::kUtf16 ? ConvertResult::kUtf16Input
                                                           : ConvertResult::kReadFailed;
  }
  if (!text_out.flush()) return ConvertResult::kWriteFailed;
  return ConvertResult::kDone;
}

int run(int argc, char** argv, Host& host) {
  if (argc < 2) {
    host.print(kUsage);
    return 1;
  }
  switch (switch_of(argv[1])) {
    case Switch::kHelp:
      host.print(help_text());
      return 0;
    case Switch::kVersion:
      host.print(kVersion);
      return 0;
    case Switch::kCheck:
      if (argc < 3) {
        host.print(kUsage);
        return 1;
      }
      return check_file(argv[2], host);
    case Switch::kNone:
      break;
  }
  const char* input_path = argv[1];

  ByteSource* input = host.open_input(input_path);
  if (input == nullptr) {
    host.print(std::string("Error opening ") + input_path + "\n");
    print_reason(host, input_path, host.input_reason());
    return 1;
  }
  // Writing the output replaces it, so it must not be the input itself.
  std::string output_name = derive_output_name(input_path);
  if (host.is_input(output_name.c_str())) {
    host.close_input();
    host.print("Error creating cheat file: " + output_name + " is the input file\n");
    return 1;
  }
  // The cheat file as a reason names it: a file of the current directory,
  // whatever directory the input is in.
  const std::string output_path = "./" + output_name;
  ByteSink* output = host.create_output(output_name.c_str());
  if (output == nullptr) {
    host.close_input();
    host.print("Error creating cheat file\n");
    print_reason(host, output_path, host.output_reason());
    return 1;
  }

  // Memory grows with the longest line and the largest code list. An input
  // too large for it (one enormous line, say a disk image given by mistake)
  // fails the read; the memory it took is freed by then.
  ConvertResult result;
  bool out_of_memory = false;
  try {
    result = convert(*input, *output);
  } catch (const std::bad_alloc&) {
    result = ConvertResult::kReadFailed;
    out_of_memory = true;
  }
  host.close_input();
  // The output is put in place only once all of it is written and closed:
  // after any failure the previous output is as it was, and no partial one
  // is left.
  if (result == ConvertResult::kDone && output->close() && host.commit_output()) return 0;

  host.discard_output();
  if (result == ConvertResult::kReadFailed || result == ConvertResult::kUtf16Input) {
    print_read_error(host, input_path,
                     out_of_memory                          ? kOutOfMemoryReason
                     : result == ConvertResult::kUtf16Input ? kUtf16Reason
                                                            : "");
    if (!out_of_memory && result == ConvertResult::kReadFailed) {
      print_reason(host, input_path, host.input_reason());
    }
  } else {
    host.print(std::string(kWriteErrorMessage) + "\n");
    print_reason(host, output_path, host.output_reason());
  }
  return 1;
}
