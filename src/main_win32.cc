// The Windows program's entry point. Linked with -municode, it takes its
// arguments in UTF-16, so a name reaches the program whatever the ANSI code
// page can spell; the driver takes them in UTF-8 (see text/utf8.h).

#include <cstddef>
#include <string>
#include <vector>

#include "converter.h"
#include "system_host.h"
#include "text/utf8.h"

extern "C" int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(to_utf8(argv[i]));
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  SystemHost host;
  return run(argc, pointers.data(), host);
}
