#ifndef CHTCONV_PLATFORM_COMMAND_LINE_H_
#define CHTCONV_PLATFORM_COMMAND_LINE_H_

#include <string_view>

// What a first argument asks for: the usage text, the version, the check
// of the file the next argument names, or (any other argument) the
// conversion of the file it names.
enum class Switch { kNone, kHelp, kVersion, kCheck };

// The switch `argument` is on this system: "--help", "--version" and
// "--check" everywhere, and on Windows also "/?", the help switch of its own
// commands. Only the exact spelling counts, so that a file of such a name
// is converted when named another way ("./--help").
Switch switch_of(std::string_view argument);

// The help switch's spellings on this system, as the list of switches that
// --help prints gives them: "--help", and on Windows "--help, /?".
std::string_view help_switches();

#endif  // CHTCONV_PLATFORM_COMMAND_LINE_H_
