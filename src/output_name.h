#ifndef CHTCONV_OUTPUT_NAME_H_
#define CHTCONV_OUTPUT_NAME_H_

#include <string>
#include <string_view>

// The name of the cheat file for an input path: the input's base name, cut
// to 255 bytes, with ".dat". It has no drive and no directory, so the file
// lands in the current directory.
std::string derive_output_name(std::string_view input_path);

#endif  // CHTCONV_OUTPUT_NAME_H_
