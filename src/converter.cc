#include "converter.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "cheatlist/cheat_list_writer.h"
#include "counted.h"
#include "output_name.h"
#include "pat/finding.h"
#include "pat/list_check.h"
#include "pat/pat_reader.h"
#include "platform/command_line.h"
#include "text/text_input.h"
#include "text/text_output.h"

namespace {

// The program's own wording, with the line of --check added; the note
// says where the cheat file goes: the current directory, whatever
// directory the input is in.
constexpr char kUsage[] =
    "\nPAT cheat to Tavrin cheat converter\n"
    "Usage: chtconv [cheatfile.pat]\n"
    "       chtconv --check cheatfile.pat...   (lists what may not convert as meant; writes "
    "nothing)\n"
    "Note: The converted file will be stored in the current directory with the extension .dat\n";

// --help: the usage text, then the switches as this system spells them,
// their words lined up.
std::string help_text() {
  constexpr std::size_t kSwitchColumn = 17;
  const std::string_view help = help_switches();
  return std::string(kUsage) +
         "\nSwitches, as the first argument:\n"
         "  --check FILE...  list what may not convert as meant; write nothing\n"
         "  " +
         std::string(help) + std::string(kSwitchColumn - help.size(), ' ') +
         "show this help\n"
         "  --version        show the version\n";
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

// What a failed read of the input comes to, for a conversion and a check
// alike: UTF-16 text is refused with words of its own.
ConvertResult read_failure(TextInput::Failure failure) {
  return failure == TextInput::Failure::kUtf16 ? ConvertResult::kUtf16Input
                                               : ConvertResult::kReadFailed;
}

// One conversion, which lets std::bad_alloc through.
ConvertResult convert_or_throw(ByteSource& input, ByteSink& output, ConvertBuffers buffers,
                               ReadingObserver* observer) {
  TextInput text_in(input, buffers.input_block);
  TextOutput text_out(output, output_buffer_size(input, buffers.output));
  PatReader reader(text_in, observer);
  CheatListWriter writer(text_out);
  // Nothing is read after a failed write, so a read never fails after it:
  // the first failure is the result.
  while (!text_out.failed() && reader.next()) writer.write_record(reader.name(), reader.codes());
  if (text_in.failed()) return read_failure(text_in.failure());
  if (!text_out.flush()) return ConvertResult::kWriteFailed;
  return ConvertResult::kDone;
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

void report_not_opened(Host& host, const char* input_path) {
  host.print(std::string("Error opening ") + input_path + "\n");
  print_reason(host, input_path, host.input_reason());
}

// The message of a failed conversion or check, then the system's reason
// where a read of the input or a write of the cheat file failed; a reason
// names the cheat file `output_path`.
void report_failure(Host& host, ConvertResult result, const char* input_path,
                    const std::string& output_path = "") {
  host.print(failure_message(result, input_path) + "\n");
  if (result == ConvertResult::kReadFailed) print_reason(host, input_path, host.input_reason());
  if (result == ConvertResult::kWriteFailed) print_reason(host, output_path, host.output_reason());
}

// One finding of --check, in the form compilers give theirs:
// FILE:LINE:COLUMN: what happened [kind].
std::string finding_line(std::string_view input_path, const Finding& finding) {
  return std::string(input_path) + ":" + std::to_string(finding.line) + ":" +
         std::to_string(finding.column) + ": " + describe(finding) + " [" +
         std::string(kind_name(finding)) + "]\n";
}

// What --check came to over the lists it was given: the sums of their
// summary lines, and the lists that have none, since they could not be
// opened or read.
struct CheckTotals {
  std::uint64_t lists = 0;
  std::uint64_t cheats = 0;
  std::uint64_t findings = 0;
  std::uint64_t unread = 0;
};

// --check on one list: reads it as a conversion does and writes nothing.
// Prints each finding, then a summary line, or the failure as a conversion
// reports it, and adds what it came to to `totals`.
void check_file(const char* input_path, Host& host, CheckTotals& totals) {
  ++totals.lists;
  ByteSource* input = host.open_input(input_path);
  if (input == nullptr) {
    ++totals.unread;
    report_not_opened(host, input_path);
    return;
  }
  ListCheck check;
  ConvertResult result = ConvertResult::kDone;
  try {
    check = check_list(
        *input, [&](const Finding& finding) { host.print(finding_line(input_path, finding)); });
    if (check.failure != TextInput::Failure::kNone) result = read_failure(check.failure);
  } catch (const std::bad_alloc&) {
    result = ConvertResult::kOutOfMemory;
  }
  host.close_input();
  if (result != ConvertResult::kDone) {
    ++totals.unread;
    report_failure(host, result, input_path);
    return;
  }
  totals.cheats += check.cheats;
  totals.findings += check.findings;
  // A byte-order mark is no fault: it is told of, not counted.
  host.print(std::string(input_path) + ": " + counted(check.cheats, "cheat", "cheats") + ", " +
             counted(check.findings, "finding", "findings") +
             (check.byte_order_mark ? ", UTF-8 byte-order mark passed over" : "") + "\n");
}

// --check FILE...: each list in turn, then, for two or more, a line with
// the totals. Status 0 when every list was read and none has a finding.
int check_files(int count, char** paths, Host& host) {
  CheckTotals totals;
  for (int i = 0; i < count; ++i) check_file(paths[i], host, totals);
  if (totals.lists >= 2) {
    host.print(counted(totals.lists, "list", "lists") + ": " +
               counted(totals.cheats, "cheat", "cheats") + ", " +
               counted(totals.findings, "finding", "findings") + ", " +
               std::to_string(totals.unread) + " could not be read\n");
  }
  return totals.unread == 0 && totals.findings == 0 ? 0 : 1;
}

}  // namespace

std::string failure_message(ConvertResult result, std::string_view input_path) {
  // What follows "Error reading FILE" where the reason is one the user can
  // act on.
  std::string_view reason;
  switch (result) {
    case ConvertResult::kDone:
      return "";
    case ConvertResult::kWriteFailed:
      return "Error writing cheat file";
    case ConvertResult::kReadFailed:
      break;
    case ConvertResult::kUtf16Input:
      reason = ": UTF-16 text, save it as ANSI or UTF-8";
      break;
    case ConvertResult::kOutOfMemory:
      reason = ": out of memory";
      break;
  }
  std::string message = "Error reading";
  if (!input_path.empty()) message.append(" ").append(input_path);
  return message.append(reason);
}

ConvertResult convert(ByteSource& input, ByteSink& output, ConvertBuffers buffers,
                      ReadingObserver* observer) {
  // The objects of the conversion, and the memory they took, are gone by
  // the time the failure is returned.
  try {
    return convert_or_throw(input, output, buffers, observer);
  } catch (const std::bad_alloc&) {
    return ConvertResult::kOutOfMemory;
  }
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
      return check_files(argc - 2, argv + 2, host);
    case Switch::kNone:
      break;
  }
  const char* input_path = argv[1];

  ByteSource* input = host.open_input(input_path);
  if (input == nullptr) {
    report_not_opened(host, input_path);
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

  ConvertResult result = convert(*input, *output);
  host.close_input();
  // The output is put in place only once all of it is written and closed:
  // after any failure the previous output is as it was, and no partial one
  // is left.
  if (result == ConvertResult::kDone) {
    if (output->close() && host.commit_output()) return 0;
    result = ConvertResult::kWriteFailed;
  }
  host.discard_output();
  report_failure(host, result, input_path, output_path);
  return 1;
}
