#include <cstdio>

#include "platform/console.h"

void print_message(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Standard output is flushed first, so that where both go to one place the
// message comes before the line that says why.
void print_error(std::string_view text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}
