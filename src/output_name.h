#ifndef CHTCONV_OUTPUT_NAME_H_
#define CHTCONV_OUTPUT_NAME_H_

#include <string>
#include <string_view>

// The name of the cheat file for an input path (UTF-8; see text/utf8.h):
// the input's base name with ".dat", the base cut where needed so that the
// name is one this system can create. It has no drive and no directory, so
// the file lands in the current directory.
std::string derive_output_name(std::string_view input_path);

#endif  // CHTCONV_OUTPUT_NAME_H_
