#ifndef CHTCONV_TEXT_LITTLE_ENDIAN_H_
#define CHTCONV_TEXT_LITTLE_ENDIAN_H_

#include <bit>

// Bytes are tested eight at a time in a word loaded from memory, and the
// masks of their classes are read back as the bytes of their words: byte i
// of the text must be byte i of the word, counted from its lowest bits. So
// the lowest byte of a word must come first in memory, as on every machine
// the program is built for (x86, ARM, WebAssembly).
static_assert(std::endian::native == std::endian::little,
              "byte searches and masks need a little-endian machine");

#endif  // CHTCONV_TEXT_LITTLE_ENDIAN_H_
