// The web page's entry points, called by its worker (src/web/worker.js):
// the output name of a file and the conversion of one file, through the
// streams of platform/js_stream.h.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <new>
#include <string>

#include "cheatlist/cheat_list_writer.h"
#include "output_name.h"
#include "pat/pat_reader.h"
#include "platform/js_stream.h"
#include "text/text_input.h"
#include "text/text_output.h"

extern "C" {
// Shows a record on the page (src/web/library.js).
void chtconv_js_preview(const char* name, std::size_t name_size, const char* codes,
                        std::size_t codes_size);
}

namespace {

std::string output_name;
double records = 0;

// What chtconv_convert() returns; worker.js gives the messages.
enum ConvertStatus : int { kDone = 0, kReadFailed = 1, kWriteFailed = 2, kOutOfMemory = 3 };

}  // namespace

// The name of the cheat file for a file the page was given (UTF-8), by the
// rule of the Linux program. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chtconv_output_name(const char* file_name) {
  output_name = derive_output_name(file_name);
  return output_name.c_str();
}

// Converts the file the script serves, of `input_size` bytes, and hands the
// first `preview` records to the script as well. This is the program's
// conversion loop, with the records counted and shown: the cheat file is
// the program's byte for byte.
extern "C" EMSCRIPTEN_KEEPALIVE int chtconv_convert(double input_size, int preview) {
  JsSource input(static_cast<std::uint64_t>(input_size));
  JsSink output;
  records = 0;
  try {
    TextInput text_in(input);
    TextOutput text_out(output);
    PatReader reader(text_in);
    CheatListWriter writer(text_out);
    while (!text_out.failed() && reader.next()) {
      writer.write_record(reader.name(), reader.codes());
      if (records < preview) {
        chtconv_js_preview(reader.name().data(), reader.name().size(), reader.codes().data(),
                           reader.codes().size());
      }
      ++records;
    }
    if (text_in.failed()) return kReadFailed;
    if (!text_out.flush()) return kWriteFailed;
    return kDone;
  } catch (const std::bad_alloc&) {
    // As in the program: an input that needs more memory than the page may
    // take fails, and what it took is freed.
    return kOutOfMemory;
  }
}

// The number of records the last conversion wrote.
extern "C" EMSCRIPTEN_KEEPALIVE double chtconv_records() { return records; }
