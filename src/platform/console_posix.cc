#include <cstdio>

#include "platform/console.h"

void print_message(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
