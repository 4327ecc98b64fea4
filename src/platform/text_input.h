#ifndef CHTCONV_PLATFORM_TEXT_INPUT_H_
#define CHTCONV_PLATFORM_TEXT_INPUT_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"

// Reads a byte source as DOS text, line by line: a CR LF pair or a lone LF
// ends a line, a lone CR is an ordinary character, and a 0x1A byte ends the
// input. The source is read in large blocks and lines are handed out in
// place, so memory grows with the longest line, never with the input.
class TextInput {
 public:
  static constexpr std::size_t kBlockSize = 128 * 1024;

  explicit TextInput(ByteSource& source, std::size_t block_size = kBlockSize);

  // Points `line` at the next line, without its line end. The lines read
  // so far stay in place until a call for which next_read_moves_lines()
  // would have said so. False at the end of the input or once a read has
  // failed; `line` is then left alone.
  bool read_line(std::string_view* line);

  // True when the next read_line() has to read more input first, which
  // moves or frees the bytes of the lines read so far.
  bool next_read_moves_lines() { return !find_line_end() && !at_end_; }

  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

  // Looks for the LF that ends the next line among the bytes read.
  bool find_line_end();
  // Makes room and reads the next block behind the unread bytes.
  void fill();

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;          // first unread byte
  std::size_t scanned_ = 0;        // bytes before this hold no LF
  std::size_t end_ = 0;            // end of the bytes read
  std::size_t line_end_ = kUnknown;  // the LF that ends the next line, once found
  bool at_end_ = false;
  bool failed_ = false;
};

#endif  // CHTCONV_PLATFORM_TEXT_INPUT_H_
