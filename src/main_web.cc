// The web page's entry points, called by its worker (src/web/worker.js):
// the output name of a file and the conversion of one file, checked as
// chtconv --check checks it in the same pass, through the streams of
// platform/js_stream.h.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "converter.h"
#include "output_name.h"
#include "pat/finding.h"
#include "pat/list_check.h"
#include "platform/js_stream.h"
#include "text/text_input.h"

extern "C" {
// Shows a record on the page (src/web/library.js).
void chtconv_js_preview(const char* name, std::size_t name_size, const char* codes,
                        std::size_t codes_size);
// Shows a finding on the page: its line and column, its words, the line's
// text, its kind's name and how to mend it.
void chtconv_js_finding(double line, double column, const char* message, std::size_t message_size,
                        const char* text, std::size_t text_size, const char* kind,
                        std::size_t kind_size, const char* mend, std::size_t mend_size);
// Hands the page what a conversion came to (a PageResult).
void chtconv_js_result(int converted, double cheats, double findings, const char* message,
                       std::size_t message_size);
}

namespace {

// What a conversion on the page came to: whether the cheat file is
// complete, the cheats it holds and the findings of the list, or the
// program's message for the failure, without the file's name, which the
// page shows beside it.
struct PageResult {
  bool converted = false;
  std::uint64_t cheats = 0;
  std::uint64_t findings = 0;
  std::string message;
};

// The checker of the list, which also shows the first records it reads.
class PageChecker : public ListChecker {
 public:
  PageChecker(Report report, std::uint64_t preview)
      : ListChecker(std::move(report)), preview_(preview) {}

  void entry_completed(std::string_view name, std::string_view codes) override {
    ListChecker::entry_completed(name, codes);
    if (cheats() <= preview_) {
      chtconv_js_preview(name.data(), name.size(), codes.data(), codes.size());
    }
  }

 private:
  std::uint64_t preview_;
};

PageResult convert_file(std::uint64_t input_size, std::uint64_t preview,
                        std::uint64_t shown_findings) {
  JsSource input(input_size);
  JsSink output;
  std::uint64_t shown = 0;
  PageChecker checker(
      [&](const Finding& finding) {
        if (shown++ >= shown_findings) return;
        const std::string message = describe(finding);
        const std::string_view kind = kind_name(finding);
        const std::string_view how = mend(finding);
        chtconv_js_finding(static_cast<double>(finding.line), static_cast<double>(finding.column),
                           message.data(), message.size(), finding.text.data(), finding.text.size(),
                           kind.data(), kind.size(), how.data(), how.size());
      },
      preview);
  const ConvertResult result = convert(input, output, {}, &checker);
  if (result != ConvertResult::kDone) return {.message = failure_message(result, "")};
  return {.converted = true, .cheats = checker.cheats(), .findings = checker.findings()};
}

std::string output_name;

}  // namespace

// The name of the cheat file for a file the page was given (UTF-8), by the
// rule of the Linux program. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chtconv_output_name(const char* file_name) {
  output_name = derive_output_name(file_name);
  return output_name.c_str();
}

// Converts the file the script serves, of `input_size` bytes, into the
// cheat file it keeps, and hands the first `preview` records and the first
// `shown_findings` findings to the script as well, then what the
// conversion came to. The cheat file is the program's byte for byte: the
// same conversion, with the checker looking on.
extern "C" EMSCRIPTEN_KEEPALIVE void chtconv_convert(double input_size, double preview,
                                                     double shown_findings) {
  const PageResult result =
      convert_file(static_cast<std::uint64_t>(input_size), static_cast<std::uint64_t>(preview),
                   static_cast<std::uint64_t>(shown_findings));
  chtconv_js_result(result.converted ? 1 : 0, static_cast<double>(result.cheats),
                    static_cast<double>(result.findings), result.message.data(),
                    result.message.size());
}

// Whether the converter refuses a file that starts with the `size` bytes at
// `start` (its first block) as UTF-16 text: the page tells such a file from
// a binary one, whose zero bytes it would share, by the converter's rule.
extern "C" EMSCRIPTEN_KEEPALIVE int chtconv_starts_as_utf16(const char* start, double size) {
  return refused_as_utf16(std::string_view(start, static_cast<std::size_t>(size))) ? 1 : 0;
}

// The program's words for the failures that the script meets itself, to
// show beside the file's name: the browser ran out of memory for the list,
// or could not keep its cheat file.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chtconv_out_of_memory_message() {
  static const std::string message = failure_message(ConvertResult::kOutOfMemory, "");
  return message.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* chtconv_write_error_message() {
  static const std::string message = failure_message(ConvertResult::kWriteFailed, "");
  return message.c_str();
}
