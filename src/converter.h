#ifndef CHTCONV_CONVERTER_H_
#define CHTCONV_CONVERTER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "host.h"
#include "pat/pat_reader.h"
#include "text/byte_stream.h"
#include "text/text_input.h"
#include "text/text_output.h"

// How a conversion ended. The input being UTF-16 text, which is refused,
// and its needing more memory than there is are failed reads with a reason
// of their own.
enum class ConvertResult { kDone, kReadFailed, kUtf16Input, kOutOfMemory, kWriteFailed };

// The program's words for a conversion that failed, without a line end:
// "Error reading FILE" with the reason the user can act on, if any, or
// "Error writing cheat file". Without a FILE it is "Error reading" and the
// reason, as the web page shows it beside the file's name. The program
// and the page give the same words.
std::string failure_message(ConvertResult result, std::string_view input_path);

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
// read or write, which is the result. Memory grows with the longest line
// and the largest code list: an input too large for it (one enormous line,
// say a disk image given by mistake) is kOutOfMemory, and the memory it
// took is freed by then.
ConvertResult convert(ByteSource& input, ByteSink& output, ConvertBuffers buffers = {},
                      ReadingObserver* observer = nullptr);

// The whole program: checks the command line, answers --help and
// --version, checks the files --check names or converts the file it names,
// prints any message and returns the exit status. All files and messages
// go through `host`.
int run(int argc, char** argv, Host& host);

#endif  // CHTCONV_CONVERTER_H_
