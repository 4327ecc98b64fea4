#ifndef CHTCONV_CONVERTER_H_
#define CHTCONV_CONVERTER_H_

#include <cstddef>

#include "host.h"
#include "pat/pat_reader.h"
#include "text/byte_stream.h"
#include "text/text_input.h"
#include "text/text_output.h"

// kUtf16Input: the input is UTF-16 text, which is refused as a failed read.
enum class ConvertResult { kDone, kReadFailed, kUtf16Input, kWriteFailed };

// The largest sizes of a conversion's buffers; an input that expects to be
// smaller gets smaller ones. Tests make them tiny so that small inputs cross
// every block boundary and make every buffer grow.
struct ConvertBuffers {
  std::size_t input_block = TextInput::kBlockSize;
  std::size_t output = TextOutput::kBufferSize;
};

// Converts the PAT cheat list in `input` into a Tavrin cheat file in
// `output`, in one pass, telling `observer`, where given, how the reader
// reads it. The output is flushed but not closed. Stops at the first failed
// read or write.
ConvertResult convert(ByteSource& input, ByteSink& output, ConvertBuffers buffers = {},
                      ReadingObserver* observer = nullptr);

// The whole program: checks the command line, answers --help and
// --version, checks the file --check names or converts the file it names,
// prints any message and returns the exit status. All files and messages
// go through `host`.
int run(int argc, char** argv, Host& host);

#endif  // CHTCONV_CONVERTER_H_
