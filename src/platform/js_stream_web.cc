#include "platform/js_stream.h"

// The script's side, in src/web/library.js.
extern "C" {
// Copies up to `size` bytes of the input into `buffer`: how many, 0 at the
// end of the input, -1 when the browser could not read the file.
int chtconv_js_read(char* buffer, std::size_t size);
// Takes a copy of `size` bytes of the cheat file; 0 when it could not.
int chtconv_js_write(const char* data, std::size_t size);
}

std::ptrdiff_t JsSource::read(char* buffer, std::size_t size) {
  return chtconv_js_read(buffer, size);
}

bool JsSink::write(const char* data, std::size_t size) { return chtconv_js_write(data, size) != 0; }
