// The web page's entry points, called by its worker (src/web/worker.js):
// the output name of a file and the conversion of one file, checked as
// chtconv --check checks it in the same pass, through the streams of
// platform/js_stream.h.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <new>
#include <string>

#include "cheatlist/cheat_list_writer.h"
#include "output_name.h"
#include "pat/finding.h"
#include "pat/list_check.h"
#include "platform/js_stream.h"
#include "read_failure.h"
#include "text/text_input.h"
#include "text/text_output.h"

extern "C" {
// Shows a record on the page (src/web/library.js).
void chtconv_js_preview(const char* name, std::size_t name_size, const char* codes,
                        std::size_t codes_size);
// Shows a finding on the page: its line, its words and the line's text.
void chtconv_js_finding(double line, const char* message, std::size_t message_size,
                        const char* text, std::size_t text_size);
}

namespace {

std::string output_name;
double records = 0;
double findings = 0;
// What follows "Error reading FILE" after the last conversion's read failed.
const char* read_failure_reason = "";

// What chtconv_convert() returns; worker.js gives the messages.
enum ConvertStatus : int { kDone = 0, kReadFailed = 1, kWriteFailed = 2 };

ConvertStatus read_failed(const char* reason) {
  read_failure_reason = reason;
  return kReadFailed;
}

}  // namespace

// The name of the cheat file for a file the page was given (UTF-8), by the
// rule of the Linux program. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chtconv_output_name(const char* file_name) {
  output_name = derive_output_name(file_name);
  return output_name.c_str();
}

// Converts the file the script serves, of `input_size` bytes, and hands the
// first `preview` records and the first `shown_findings` findings to the
// script as well. The cheat file is the program's byte for byte: the
// checking reader reads a list as the conversion's does, and its cheats are
// written as the program writes them.
extern "C" EMSCRIPTEN_KEEPALIVE int chtconv_convert(double input_size, int preview,
                                                    int shown_findings) {
  JsSource input(static_cast<std::uint64_t>(input_size));
  JsSink output;
  records = 0;
  findings = 0;
  try {
    TextOutput text_out(output);
    CheatListWriter writer(text_out);
    const auto show_finding = [&](const Finding& finding) {
      if (findings++ >= shown_findings) return;
      const std::string message = describe(finding);
      chtconv_js_finding(static_cast<double>(finding.line), message.data(), message.size(),
                         finding.text.data(), finding.text.size());
    };
    const auto write_cheat = [&](std::string_view name, std::string_view codes) {
      writer.write_record(name, codes);
      if (records < preview) {
        chtconv_js_preview(name.data(), name.size(), codes.data(), codes.size());
      }
      ++records;
      return !text_out.failed();
    };
    const ListCheck result = check_list(input, show_finding, write_cheat);
    if (result.failure == TextInput::Failure::kUtf16) return read_failed(kUtf16Reason);
    if (result.failure != TextInput::Failure::kNone) return read_failed("");
    if (!text_out.flush()) return kWriteFailed;
    return kDone;
  } catch (const std::bad_alloc&) {
    // As in the program: an input that needs more memory than the page may
    // take fails, and what it took is freed.
    return read_failed(kOutOfMemoryReason);
  }
}

// The number of records the last conversion wrote.
extern "C" EMSCRIPTEN_KEEPALIVE double chtconv_records() { return records; }

// Why the last conversion's read failed, in words: the end of the program's
// message "Error reading FILE".
extern "C" EMSCRIPTEN_KEEPALIVE const char* chtconv_read_failure_reason() {
  return read_failure_reason;
}

// The number of findings the last conversion made, shown or not.
extern "C" EMSCRIPTEN_KEEPALIVE double chtconv_findings() { return findings; }
