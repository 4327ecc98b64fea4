#ifndef CHTCONV_CONVERTER_H_
#define CHTCONV_CONVERTER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "host.h"
#include "text/byte_stream.h"
#include "text/text_input.h"
#include "text/text_output.h"

enum class ConvertResult { kDone, kReadFailed, kWriteFailed };

// The sizes of a conversion's buffers. Tests make them tiny so that small
// inputs cross every block boundary and make every buffer grow.
struct ConvertBuffers {
  std::size_t input_block = TextInput::kBlockSize;
  std::size_t output = TextOutput::kBufferSize;
};

// Converts the PAT cheat list in `input` into a Tavrin cheat file in
// `output`, in one pass. The output is flushed but not closed. Stops at the
// first failed read or write.
ConvertResult convert(ByteSource& input, ByteSink& output, ConvertBuffers buffers = {});

// The name of the cheat file for an input path: the input's base name, cut
// to 255 bytes, with ".dat". It has no drive and no directory, so the file
// lands in the current directory.
std::string derive_output_name(std::string_view input_path);

// The whole program: checks the command line, converts the file it names,
// prints any message and returns the exit status. All files and messages
// go through `host`.
int run(int argc, char** argv, Host& host);

// The program on the real files, with messages on standard output.
int run(int argc, char** argv);

#endif  // CHTCONV_CONVERTER_H_
