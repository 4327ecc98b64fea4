#ifndef CHTCONV_TESTS_SUPPORT_COMMAND_LINE_CASES_H_
#define CHTCONV_TESTS_SUPPORT_COMMAND_LINE_CASES_H_

// What the command line should give, written once for the driver's unit
// tests (on a host in memory) and the end-to-end tests (of the built
// program): the usage text and the help, and a table of command lines with
// their status, their standard output and the file each writes. Header
// only, as the end-to-end tests link nothing of the program.

#include <string>
#include <vector>

namespace command_line_cases {

// The usage text: what the program prints without an argument, and for
// --check without a file (status 1).
inline std::string usage_text() {
  return "\nPAT cheat to Tavrin cheat converter\n"
         "Usage: chtconv [cheatfile.pat]\n"
         "       chtconv --check cheatfile.pat...   (lists what may not convert as meant; writes "
         "nothing)\n"
         "Note: The converted file will be stored in the current directory with the extension "
         ".dat\n";
}

// What --help prints (status 0): the usage text and the switches, with
// "/?" where it is one.
inline std::string help_text(bool slash_question_helps) {
  return usage_text() +
         "\nSwitches, as the first argument:\n"
         "  --check FILE...  list what may not convert as meant; write nothing\n" +
         (slash_question_helps ? "  --help, /?       show this help\n"
                               : "  --help           show this help\n") +
         "  --version        show the version\n";
}

inline std::string version_text() { return "chtconv " CHTCONV_VERSION "\n"; }

// A list of one cheat, and the cheat file it gives.
inline const std::string kList = "FF0100:0005\t- Infinite lives\r\n";
inline const std::string kCheatFile =
    "[0]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n";
// A list whose one line holds only a code: --check finds it.
inline const std::string kCodeOnlyList = "FF0100:0005\r\n";

// The files in the current directory before each command line runs, named
// like switches so that only the exact spelling of a switch tells them
// apart, as name and bytes.
struct File {
  std::string name;
  std::string bytes;
};
inline std::vector<File> files_before() {
  return {{"--help", kList}, {"--check", kList}, {"-h", kList}, {"only.pat", kCodeOnlyList}};
}

// What the system under test does where systems differ.
struct System {
  // "/?" is the help switch too.
  bool slash_question_helps = false;
  // A file name matches in any letter case and without its final blanks:
  // "--HELP" and "--help " name the file "--help", "--CHECK" "--check".
  bool names_ignore_case_and_final_blanks = false;
};

struct Case {
  std::vector<std::string> args;  // after the program's name
  int status;
  std::string output;  // standard output, its lines ending in LF
  // The cheat file the run writes (kCheatFile), or empty for none.
  std::string written;
};

// Each switch answers, with the exact spelling only, and touches no file;
// every other first argument, a file named like a switch included, is the
// input.
inline std::vector<Case> cases(System system) {
  const std::string usage = usage_text();
  const std::string help = help_text(system.slash_question_helps);
  auto not_opened = [](const std::string& name) { return "Error opening " + name + "\n"; };
  // A spelling of a switch that is not the switch: on Windows the file
  // named like the switch, converted.
  auto other_spelling = [&](const std::vector<std::string>& args) {
    const std::string& arg = args[0];
    return system.names_ignore_case_and_final_blanks ? Case{args, 0, "", arg + ".dat"}
                                                     : Case{args, 1, not_opened(arg), ""};
  };
  return {
      {{}, 1, usage, ""},
      {{"--help"}, 0, help, ""},
      {{"--version"}, 0, version_text(), ""},
      {{"--help", "game.pat"}, 0, help, ""},
      {{"--version", "--help"}, 0, version_text(), ""},
      {{"./--help"}, 0, "", "--help.dat"},
      {{"./--check"}, 0, "", "--check.dat"},
      {{"-h"}, 0, "", "-h.dat"},
      {{"--check"}, 1, usage, ""},
      // Every argument after --check is a list, whatever its name.
      {{"--check", "--help", "-h"},
       0,
       "--help: 1 cheat, 0 findings\n-h: 1 cheat, 0 findings\n"
       "2 lists: 2 cheats, 0 findings, 0 could not be read\n",
       ""},
      {{"--check", "only.pat"},
       1,
       "only.pat:1:12: cheat has no name of its own: the line holds only a code, and the cheat "
       "takes the name before it [code-only]\nonly.pat: 1 cheat, 1 finding\n",
       ""},
      {{"--check", "game.pat"}, 1, not_opened("game.pat"), ""},
      other_spelling({"--CHECK", "only.pat"}),
      {{"game.pat", "--help"}, 1, not_opened("game.pat"), ""},
      other_spelling({"--HELP"}),
      other_spelling({"--help "}),
      {{"-help"}, 1, not_opened("-help"), ""},
      {{"--version=1"}, 1, not_opened("--version=1"), ""},
      {{"-v"}, 1, not_opened("-v"), ""},
      {{"-?"}, 1, not_opened("-?"), ""},
      system.slash_question_helps ? Case{{"/?"}, 0, help, ""}
                                  : Case{{"/?"}, 1, not_opened("/?"), ""},
  };
}

// The file a case's "Error opening FILE" names, or empty.
inline std::string not_opened_file(const Case& c) {
  const std::string prefix = "Error opening ";
  if (!c.output.starts_with(prefix)) return "";
  return c.output.substr(prefix.size(), c.output.size() - prefix.size() - 1);
}

// The command line as a trace shows it, each argument in brackets.
inline std::string command_line(const Case& c) {
  std::string line = "chtconv";
  for (const std::string& arg : c.args) line += " [" + arg + "]";
  return line;
}

}  // namespace command_line_cases

#endif  // CHTCONV_TESTS_SUPPORT_COMMAND_LINE_CASES_H_
