// Runs the built program as a process in a scratch directory and checks its
// messages, exit status and files.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "program_test.h"
#include "support/command_line_cases.h"

namespace fs = std::filesystem;

namespace {

using EndToEndTest = ProgramTest;

// The system's words for an error, as the program under test gives them:
// the C library's on Linux; on Windows FormatMessage's, here wine's, which
// words some errors otherwise than Windows does and takes each error of
// Linux for a Windows error of its choice.
struct SystemWords {
  const char* linux_words;
  const char* wine_words;
};
const SystemWords kNotFound = {"No such file or directory", "File not found"};
const SystemWords kPathNotFound = {"No such file or directory", "Path not found"};
const SystemWords kInvalidName = {"No such file or directory", "Invalid name"};
const SystemWords kIsADirectory = {"Is a directory", "Access denied"};
const SystemWords kPermissionDenied = {"Permission denied", "Access denied"};
const SystemWords kReadFault = {"Input/output error", "Not ready"};
const SystemWords kFileTooLarge = {"File too large", "General failure"};
const SystemWords kNoSpace = {"No space left on device", ""};  // tested on Linux only

// The line on standard error that gives the reason for a failure of `file`.
std::string reason(const std::string& file, const SystemWords& words) {
  return message("chtconv: " + file + ": " +
                 (target().windows ? words.wine_words : words.linux_words) + "\n");
}

const char kGame[] =
    "FF0100:0005\t- Infinite lives\r\nNOTA-CODE\t- x\r\nFF0102:0009\t- Max health\r\n";
const char kGameDat[] =
    "[0]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n"
    "[1]\r\nName=Max health\r\n0=Off\r\n1=On,FF0102:0009\r\n\r\n";

TEST_F(EndToEndTest, ConvertsSilentlyIntoTheCurrentDirectory) {
  fs::create_directory(path("cheats"));
  write_file(path("cheats/game.pat"), kGame);
  Outcome r = run({"cheats/game.pat", "ignored", "arguments"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
  EXPECT_FALSE(exists("cheats/game.dat"));
}

using Names = std::vector<std::string>;

// Each switch answers, with its exact spelling only, and touches no file;
// any other first argument is the input, so a file named like a switch is
// converted when its path is written another way. A file that can't be
// opened is given its reason, and nothing else goes to standard error.
TEST_F(EndToEndTest, SwitchesAnswerAndAnyOtherFirstArgumentIsTheInput) {
  namespace cases = command_line_cases;
  Names before;
  for (const cases::File& file : cases::files_before()) {
    write_file(path(file.name), file.bytes);
    before.push_back(file.name);
  }
  std::sort(before.begin(), before.end());
  const bool windows = target().windows;
  for (const cases::Case& c : cases::cases(
           {.slash_question_helps = windows, .names_ignore_case_and_final_blanks = windows})) {
    SCOPED_TRACE(cases::command_line(c));
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, message(c.output));
    const std::string not_opened = cases::not_opened_file(c);
    if (not_opened.empty()) {
      EXPECT_EQ(program_errors(r), "");
    } else {
      EXPECT_TRUE(program_errors(r).starts_with("chtconv: " + not_opened + ": "))
          << program_errors(r);
    }
    Names after = before;
    if (!c.written.empty()) {
      EXPECT_EQ(read_file(path(c.written)), cases::kCheatFile);
      after.push_back(c.written);
      std::sort(after.begin(), after.end());
    }
    EXPECT_EQ(listing(), after);
    if (!c.written.empty()) fs::remove(path(c.written));
  }

  // A Windows path may also be written with a backslash.
  if (windows) {
    Outcome r = run({".\\--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(read_file(path("--help.dat")), cases::kCheatFile);
  }
}

// --check reads the list and writes nothing: one line a finding, as
// FILE:LINE: what happened, then a summary; status 1 when it found any.
// (Its switch's spellings are among the switches' cases.)
TEST_F(EndToEndTest, CheckReportsFindingsAndWritesNothing) {
  fs::create_directory(path("cheats"));
  write_file(path("cheats/game.pat"),
             "\xEF\xBB\xBFNOTA-CODE\tHeader line\r\n"
             "AB01\t|\\ x Weapons\r\nAB02\t| |- x Laser\r\n"
             "FF0100:0005\t- Infinite lives\r\nFF0102:0009\t- Max health\r\n");
  write_file(path("clean.pat"), kGame);
  // A command line, and the status and output it should give.
  struct ArgumentsCase {
    std::vector<std::string> args;
    int status;
    std::string output;
  };
  const ArgumentsCase cases[] = {
      {{"--check", "cheats/game.pat"},
       1,
       message("cheats/game.pat:2:6: group opened here is closed by the end of the list, not by a "
               "\"|/\" line: it took the codes of 3 more lines [group-closed-by-end]\n"
               "cheats/game.pat: 1 cheat, 1 finding, UTF-8 byte-order mark passed over\n")},
      {{"--check", "clean.pat"}, 0, message("clean.pat: 2 cheats, 0 findings\n")},
  };
  for (const ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(program_errors(r), "");
    EXPECT_EQ(listing(), (Names{"cheats", "clean.pat"}));
  }
}

// --check with several lists checks each in the order given, as alone,
// then gives the totals; a list that can't be opened or read is reported
// as alone, with its reason on standard error, and the others are still
// checked. Status 0 only when every list was read and none has a finding.
TEST_F(EndToEndTest, CheckTakesACollectionAndGivesTheTotals) {
  write_file(path("clean.pat"), kGame);
  write_file(path("found.pat"), "FF0100:0005\r\n");
  write_file(path("wide.pat"), "\xFF\xFE" + std::string("F\0F\0\t\0-\0 \0x\0\r\0\n\0", 16));
  fs::create_directory(path("folder.pat"));
  const Names before = listing();

  Outcome r = run({"--check", "clean.pat", "clean.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, message("clean.pat: 2 cheats, 0 findings\nclean.pat: 2 cheats, 0 findings\n"
                              "2 lists: 4 cheats, 0 findings, 0 could not be read\n"));
  EXPECT_EQ(program_errors(r), "");

  const std::vector<std::string> args = {"--check",  "clean.pat",  "found.pat", "missing.pat",
                                         "wide.pat", "folder.pat", "clean.pat"};
  const std::string clean = message("clean.pat: 2 cheats, 0 findings\n");
  const std::string found = message(
      "found.pat:1:12: cheat has no name of its own: the line holds only a code, and the cheat "
      "takes "
      "the name before it [code-only]\nfound.pat: 1 cheat, 1 finding\n");
  const std::string missing = message("Error opening missing.pat\n");
  const std::string wide =
      message("Error reading wide.pat: UTF-16 text, save it as ANSI or UTF-8\n");
  const std::string folder = message("Error opening folder.pat\n");
  const std::string totals = message("6 lists: 5 cheats, 1 finding, 3 could not be read\n");
  r = run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, clean + found + missing + wide + folder + clean + totals);
  EXPECT_EQ(program_errors(r),
            reason("missing.pat", kNotFound) + reason("folder.pat", kIsADirectory));
  // Where both go to one place, each reason follows its message.
  r = run(args, {.errors_to_output = true});
  EXPECT_EQ(r.output, clean + found + missing + reason("missing.pat", kNotFound) + wide + folder +
                          reason("folder.pat", kIsADirectory) + clean + totals);
  EXPECT_EQ(listing(), before);
}

// A UTF-8 byte-order mark is passed over, and is no fault; UTF-16 text,
// with a byte-order mark or without one, is refused, and the cheat file of
// an earlier run keeps its bytes.
TEST_F(EndToEndTest, PassesOverAByteOrderMarkAndRefusesUtf16) {
  write_file(path("marked.pat"), "\xEF\xBB\xBF" + std::string(kGame));
  Outcome r = run({"marked.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(path("marked.dat")), kGameDat);
  r = run({"--check", "marked.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            message("marked.pat: 2 cheats, 0 findings, UTF-8 byte-order mark passed over\n"));

  const std::string utf16_le("F\0F\0\t\0-\0 \0x\0\r\0\n\0", 16);
  const std::string utf16_be("\0F\0F\0\t\0-\0 \0x\0\r\0\n", 16);
  for (const std::string& bytes :
       {"\xFF\xFE" + utf16_le, "\xFE\xFF" + utf16_be, utf16_le, utf16_be}) {
    write_file(path("wide.pat"), bytes);
    for (bool previous : {false, true}) {
      if (previous) write_file(path("wide.dat"), "previous");
      for (const char* check : {"", "--check"}) {
        std::vector<std::string> args = {"wide.pat"};
        if (*check != '\0') args.insert(args.begin(), check);
        r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output,
                  message("Error reading wide.pat: UTF-16 text, save it as ANSI or UTF-8\n"));
        EXPECT_EQ(program_errors(r), "") << "no system call failed";
        if (previous) {
          EXPECT_EQ(read_file(path("wide.dat")), "previous");
        } else {
          EXPECT_FALSE(exists("wide.dat"));
        }
        EXPECT_EQ(listing_without(".wide.dat.chtconv-").size(), previous ? 4u : 3u);
      }
    }
    fs::remove(path("wide.dat"));
  }
}

// The ways the program writes a new output beside the old one: by default
// (on Linux a file without a name, O_TMPFILE) and, as on a file system
// without O_TMPFILE, under a temporary name.
struct TemporaryKind {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
};

// The library that takes O_TMPFILE away reaches only a program that runs
// directly: not one that an emulator runs (and those builds are static).
bool takes_preloaded_library() { return !target().windows && target().runner.empty(); }

std::vector<TemporaryKind> temporary_kinds() {
  std::vector<TemporaryKind> kinds = {{"default", {}}};
  if (takes_preloaded_library()) {
    kinds.push_back(
        {"named temporary",
         {{"LD_PRELOAD", CHTCONV_WITHOUT_TMPFILE}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
  }
  return kinds;
}

TEST_F(EndToEndTest, ReplacesAnExistingOutput) {
  write_file(path("game.pat"), kGame);
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    write_file(path("game.dat"), std::string(10000, 'o'));
    EXPECT_EQ(run({"game.pat"}, {.environment = kind.environment}).status, 0);
    EXPECT_EQ(read_file(path("game.dat")), kGameDat);
    EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));
  }
}

TEST_F(EndToEndTest, ReplacingKeepsPermissionBitsOwnerAndGroup) {
  if (target().windows) GTEST_SKIP() << "POSIX permission bits";
  write_file(path("game.pat"), kGame);
  const mode_t kUmask = 027;
  mode_t saved_umask = umask(kUmask);  // the program inherits it
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0755}, mode_t{02755}}) {
      SCOPED_TRACE(testing::Message() << std::oct << mode);
      write_file(path("game.dat"), "old");
      // Root may give the file away; the new one must keep its owner. (Set
      // before the mode: a change of owner clears the set-group-ID bit.)
      bool given_away = geteuid() == 0 && chown(path("game.dat").c_str(), 65534, 65534) == 0;
      ASSERT_EQ(chmod(path("game.dat").c_str(), mode), 0);
      EXPECT_EQ(run({"game.pat"}, {.environment = kind.environment}).status, 0);
      EXPECT_EQ(read_file(path("game.dat")), kGameDat);
      struct stat info;
      ASSERT_EQ(stat(path("game.dat").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, mode);
      if (given_away) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
      }
    }
    // A new output gets the mode of the umask.
    fs::remove(path("game.dat"));
    EXPECT_EQ(run({"game.pat"}, {.environment = kind.environment}).status, 0);
    struct stat info;
    ASSERT_EQ(stat(path("game.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~kUmask);
    EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));
  }
  umask(saved_umask);
}

// The link stays; the file it leads to (through a link relative to its own
// directory) is replaced in that directory.
TEST_F(EndToEndTest, ASymlinkedOutputStaysALinkAndItsTargetIsReplaced) {
  if (target().windows) GTEST_SKIP() << "POSIX symbolic links";
  write_file(path("game.pat"), kGame);
  fs::create_directory(path("store"));
  fs::create_symlink("real.dat", path("store/alias.dat"));
  fs::create_symlink("store/alias.dat", path("game.dat"));
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    write_file(path("store/real.dat"), "old");
    EXPECT_EQ(run({"game.pat"}, {.environment = kind.environment}).status, 0);
    EXPECT_TRUE(fs::is_symlink(path("game.dat")));
    EXPECT_EQ(fs::read_symlink(path("game.dat")), "store/alias.dat");
    EXPECT_TRUE(fs::is_symlink(path("store/alias.dat")));
    EXPECT_EQ(read_file(path("store/real.dat")), kGameDat);
    EXPECT_EQ(listing(), (Names{"game.dat", "game.pat", "store"}));
    EXPECT_EQ(listing("store"), (Names{"alias.dat", "real.dat"}));
  }
}

// Nothing is created beside a device or a FIFO, and nothing renamed over it.
TEST_F(EndToEndTest, ADeviceOrAFifoIsWrittenInPlace) {
  if (target().windows) GTEST_SKIP() << "POSIX devices";
  write_file(path("game.pat"), kGame);
  fs::create_symlink("/dev/null", path("game.dat"));
  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(fs::read_symlink(path("game.dat")), "/dev/null");
  EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));

  write_file(path("fifo.pat"), kGame);
  fs::path fifo = path("fifo.dat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = read_file(fifo); });
  r = run({"fifo.pat"});
  // Should the program not have opened the FIFO, this lets the reader end.
  int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) close(unblock);
  reader.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(received, kGameDat);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(listing(), (Names{"fifo.dat", "fifo.pat", "game.dat", "game.pat"}));
}

// An output written in place is converted first into a scratch file in
// $TMPDIR, which leaves nothing there; where none can be made, that output
// is refused, and an output that is replaced never needs one.
TEST_F(EndToEndTest, WritingInPlaceGoesThroughAScratchFileInTheTemporaryDirectory) {
  if (target().windows) GTEST_SKIP() << "POSIX devices";
  write_file(path("game.pat"), kGame);
  fs::create_directory(path("tmp"));
  fs::create_symlink("/dev/null", path("game.dat"));
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    auto environment = kind.environment;
    environment.push_back({"TMPDIR", path("tmp").string()});
    Outcome r = run({"game.pat"}, {.environment = environment});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(listing("tmp"), Names{});

    environment.back().second = path("missing").string();
    r = run({"game.pat"}, {.environment = environment});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message("Error creating cheat file\n"));
    EXPECT_EQ(program_errors(r), reason(path("missing").string(), kNotFound))
        << "the reason names the temporary directory, where the failing call was";
    EXPECT_EQ(fs::read_symlink(path("game.dat")), "/dev/null");
    write_file(path("new.pat"), kGame);
    EXPECT_EQ(run({"new.pat"}, {.environment = environment}).status, 0);
    EXPECT_EQ(read_file(path("new.dat")), kGameDat);
    EXPECT_EQ(listing(), (Names{"game.dat", "game.pat", "new.dat", "new.pat", "tmp"}));
    fs::remove(path("new.dat"));
  }
}

TEST_F(EndToEndTest, AnInputWithoutEntriesGivesAnEmptyFile) {
  write_file(path("empty.pat"), "");
  write_file(path("skips.pat"), "NOTA-CODE\t- a\r\n\r\n");
  for (const char* name : {"empty", "skips"}) {
    Outcome r = run({std::string(name) + ".pat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    ASSERT_TRUE(exists(std::string(name) + ".dat"));
    EXPECT_EQ(read_file(path(std::string(name) + ".dat")), "");
  }
}

// Windows takes paths of MAX_PATH (260) characters or more only in their
// extended-length form, which the program makes where it is needed.
TEST_F(EndToEndTest, AcceptsPathsOfAnyLength) {
  write_file(path("game.pat"), kGame);
  std::string dots;
  for (int i = 0; i < 1500; ++i) dots += "./";
  // Three directories of 100 characters: over 300 in all, relative and
  // absolute.
  std::string deep;
  for (char c : {'a', 'b', 'c'}) {
    deep += std::string(100, c);
    fs::create_directory(path(deep));
    deep += '/';
  }
  write_file(path(deep + "deep.pat"), kGame);
  std::string absolute =
      target().windows ? windows_dir() + "\\" + deep : dir_.string() + "/" + deep;
  for (const std::string& arg : {dots + "game.pat", deep + "deep.pat", absolute + "deep.pat"}) {
    Outcome r = run({arg});
    EXPECT_EQ(r.status, 0) << arg;
    EXPECT_EQ(r.output, "") << arg;
  }
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
  EXPECT_EQ(read_file(path("deep.dat")), kGameDat);

  // A path that is still refused gives the usual message.
  for (const std::string& arg : {std::string(5000, 'm') + ".pat", absolute + "missing.pat"}) {
    Outcome r = run({arg});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message("Error opening " + arg + "\n"));
  }
}

// A file name has at most 255 bytes on Linux and 255 UTF-16 units on
// Windows, ".dat" included, so a longer base name is cut to fit.
TEST_F(EndToEndTest, ALongBaseNameIsCutToFitAFileName) {
  write_file(path(std::string(252, 'n')), kGame);
  Outcome r = run({std::string(252, 'n')});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(path(std::string(251, 'n') + ".dat")), kGameDat);
}

// Standard error says why, naming the input as typed.
TEST_F(EndToEndTest, RefusesAnInputItCannotOpen) {
  fs::create_directory(path("dir.pat"));
  // "*.pat" would name dir.pat if the program expanded wildcards itself.
  const struct {
    const char* arg;
    SystemWords words;
  } cases[] = {
      {"missing.pat", kNotFound},
      {"sub/missing.pat", kPathNotFound},
      {"dir.pat", kIsADirectory},
      {"*.pat", kInvalidName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    Outcome r = run({c.arg});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message(std::string("Error opening ") + c.arg + "\n"));
    EXPECT_EQ(program_errors(r), reason(c.arg, c.words));
  }
  EXPECT_FALSE(exists("missing.dat"));
  EXPECT_FALSE(exists("dir.dat"));

  // Where both go to one place, the message comes first, then why.
  Outcome r = run({"missing.pat"}, {.errors_to_output = true});
  EXPECT_EQ(r.output, message("Error opening missing.pat\n") + reason("missing.pat", kNotFound));
}

TEST_F(EndToEndTest, RefusesAnOutputItCannotCreate) {
  write_file(path("game.pat"), kGame);
  fs::create_directory(path("game.dat"));
  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, message("Error creating cheat file\n"));
  EXPECT_EQ(program_errors(r), reason("./game.dat", kIsADirectory));
  EXPECT_TRUE(fs::is_directory(path("game.dat")));
}

TEST_F(EndToEndTest, NeverOverwritesItsInput) {
  fs::create_directory(path("sub"));
  write_file(path("game.dat"), kGame);
  write_file(path("sub/linked.dat"), kGame);
  fs::create_symlink("sub/linked.dat", path("linked.dat"));
  write_file(path("sub/hard.dat"), kGame);
  fs::create_hard_link(path("sub/hard.dat"), path("hard.dat"));
  for (const char* arg :
       {"game.dat", "./game.dat", "sub/../game.dat", "sub/linked.dat", "sub/hard.dat"}) {
    Outcome r = run({arg});
    EXPECT_EQ(r.status, 1) << arg;
    std::string output_name = fs::path(arg).filename().string();
    EXPECT_EQ(r.output,
              message("Error creating cheat file: " + output_name + " is the input file\n"));
    EXPECT_EQ(program_errors(r), "") << "no system call failed";
  }
  EXPECT_EQ(read_file(path("game.dat")), kGame);
  EXPECT_EQ(read_file(path("sub/linked.dat")), kGame);
  EXPECT_EQ(read_file(path("sub/hard.dat")), kGame);
}

TEST_F(EndToEndTest, ASameNamedFileElsewhereIsNotTheInput) {
  fs::create_directory(path("sub"));
  write_file(path("sub/game.dat"), kGame);
  write_file(path("game.dat"), "old");
  EXPECT_EQ(run({"sub/game.dat"}).status, 0);
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
  EXPECT_EQ(read_file(path("sub/game.dat")), kGame);
}

std::string many_records(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "FF0100:0005\t- Infinite lives\r\n";
  return text;
}

// The cheat file converted from many_records(count).
std::string many_records_converted(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text +=
        "[" + std::to_string(i) + "]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n";
  }
  return text;
}

// The write fails only when the whole conversion is copied to the device:
// the failure is reported, and the link, which the program did not make,
// stays.
TEST_F(EndToEndTest, AFailedWriteToAFullDeviceIsReportedAndLeavesTheLink) {
  if (target().windows) GTEST_SKIP() << "wine takes a link to /dev/full for a file on disk";
  write_file(path("game.pat"), many_records(100000));
  fs::create_symlink("/dev/full", path("game.dat"));
  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, message("Error writing cheat file\n"));
  EXPECT_EQ(program_errors(r), reason("./game.dat", kNoSpace));
  EXPECT_TRUE(fs::is_symlink(path("game.dat")));
  EXPECT_EQ(fs::read_symlink(path("game.dat")), "/dev/full");
  EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));
}

// A device or a FIFO is written only once the conversion is whole: after a
// failed read it has received nothing, and its name, which the program did
// not make, stays.
TEST_F(EndToEndTest, AFailedReadLeavesADeviceOrAFifoAsItWas) {
  if (target().windows) GTEST_SKIP() << "POSIX devices";
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    fs::create_symlink("/dev/null", path("mem.dat"));
    Outcome r = run({"/proc/self/mem"}, {.environment = kind.environment});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message("Error reading /proc/self/mem\n"));
    EXPECT_EQ(fs::read_symlink(path("mem.dat")), "/dev/null");
    EXPECT_EQ(listing(), (Names{"mem.dat"}));
    fs::remove(path("mem.dat"));

    fs::path fifo = path("mem.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received = "not read";
    std::thread reader([&] { received = read_file(fifo); });
    r = run({"/proc/self/mem"}, {.environment = kind.environment});
    // Should the program not have opened the FIFO, this lets the reader end.
    int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    reader.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message("Error reading /proc/self/mem\n"));
    EXPECT_EQ(received, "");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(listing(), (Names{"mem.dat"}));
    fs::remove(fifo);
  }
}

// A failed run leaves no new file and a previous output as it was.
TEST_F(EndToEndTest, AWritePastTheFileSizeLimitIsReportedAndLeavesTheFilesAsTheyWere) {
  write_file(path("game.pat"), many_records(100000));
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    for (bool previous : {false, true}) {
      if (previous) write_file(path("game.dat"), "previous");
      Outcome r = run({"game.pat"}, {.file_size_limit = 100000, .environment = kind.environment});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.output, message("Error writing cheat file\n"));
      EXPECT_EQ(program_errors(r), reason("./game.dat", kFileTooLarge));
      if (previous) {
        EXPECT_EQ(read_file(path("game.dat")), "previous");
        EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));
      } else {
        EXPECT_EQ(listing(), (Names{"game.pat"}));
      }
    }
    fs::remove(path("game.dat"));
  }
}

// A file larger than 32-bit file offsets reach (its cheats, then 0x1A and
// a hole of over 4 GiB: the program stops reading at 0x1A).
TEST_F(EndToEndTest, AnInputOfMoreThan4GiBOpens) {
  write_file(path("game.pat"), std::string(kGame) + "\x1a");
  std::error_code error;
  fs::resize_file(path("game.pat"), std::uintmax_t{5} << 30, error);
  if (error) GTEST_SKIP() << "no file of 5 GiB with a hole here: " << error.message();
  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
}

TEST_F(EndToEndTest, AFailedReadIsReportedAndLeavesTheFilesAsTheyWere) {
  // Opening this process's memory works; reading from address 0 fails.
  // Under wine the Windows program opens it as Z:\proc\self\mem.
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    for (bool previous : {false, true}) {
      if (previous) write_file(path("mem.dat"), "previous");
      Outcome r = run({"/proc/self/mem"}, {.environment = kind.environment});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.output, message("Error reading /proc/self/mem\n"));
      EXPECT_EQ(program_errors(r), reason("/proc/self/mem", kReadFault));
      if (previous) {
        EXPECT_EQ(read_file(path("mem.dat")), "previous");
        EXPECT_EQ(listing(), (Names{"mem.dat"}));
      } else {
        EXPECT_EQ(listing(), Names{});
      }
    }
    fs::remove(path("mem.dat"));
  }
}

// Signals at moments spread over the conversion of a large input: every run
// ends by the signal or succeeds, and leaves the previous output or the
// complete new one, and no other file. A temporary can't outlive a signal
// the program can catch. One it can't catch may leave it under its
// temporary name, which every kind gives it for a moment when it replaces
// an output: an unnamed file between its link and its rename, a Windows
// one between clearing its deletion on close and its rename. Under wine a
// Windows program catches only SIGINT (as Ctrl-C): SIGTERM and SIGHUP end
// it outright, as SIGKILL does.
TEST_F(EndToEndTest, AnInterruptedConversionLeavesThePreviousOutputOrTheNewOne) {
  write_file(path("game.pat"), many_records(400000));
  const std::string previous = "previous cheat file\r\n";
  write_file(path("game.dat"), previous);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"game.pat"}).status, 0);
  auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  const std::string complete = read_file(path("game.dat"));

  constexpr int kMoments = 6;
  int runs = 0, ended_by_signal = 0, left_previous = 0, left_temporary = 0;
  for (const TemporaryKind& kind : temporary_kinds()) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
      for (int moment = 0; moment < kMoments; ++moment) {
        SCOPED_TRACE(testing::Message()
                     << kind.name << ", signal " << signal_number << " after " << moment << "/"
                     << kMoments - 1 << " of " << whole_run.count() << " us");
        write_file(path("game.dat"), previous);
        Outcome r = run({"game.pat"}, {.environment = kind.environment,
                                       .signal = signal_number,
                                       .signal_after = whole_run * moment / (kMoments - 1)});
        ++runs;
        std::string left = read_file(path("game.dat"));
        EXPECT_TRUE(left == previous || left == complete) << left.size() << " bytes";
        // Wine ends a Windows program on SIGINT (as on Ctrl-C) with status
        // 0, any program alike; only the files tell there.
        if (!target().windows) {
          EXPECT_TRUE(r.status == -signal_number || (r.status == 0 && left == complete))
              << "status " << r.status;
        }
        ended_by_signal += r.status == -signal_number;
        left_previous += left == previous;
        Names names = listing_without(".game.dat.chtconv-");
        bool uncaught = signal_number == SIGKILL || (target().windows && signal_number != SIGINT);
        if (uncaught && names.size() == 3 && names[0].starts_with(".game.dat.chtconv-")) {
          ++left_temporary;
          fs::remove(path(names[0]));
          names.erase(names.begin());
        }
        EXPECT_EQ(names, (Names{"game.dat", "game.pat"}));
      }
    }
  }
  std::printf(
      "%d runs: %d ended by the signal, %d left the previous output, %d named "
      "temporaries left by a signal the program can't catch\n",
      runs, ended_by_signal, left_previous, left_temporary);
}

// Feeds `text` to the program through the FIFO `fifo`: opens its write
// end once the program has opened the read end (giving up after a while
// rather than hang the test), calls `once_open`, then writes the text.
void feed_fifo(const fs::path& fifo, std::string_view text,
               const std::function<void()>& once_open) {
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (fd < 0) return;
  fcntl(fd, F_SETFL, 0);
  once_open();
  while (!text.empty()) {
    ssize_t count = write(fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  close(fd);
}

// The input's name is removed once the program has it open: the open file
// is still read to its end and converted in full.
TEST_F(EndToEndTest, AnInputThatVanishesAfterOpeningIsConvertedInFull) {
  if (target().windows) GTEST_SKIP() << "a FIFO is a POSIX device";
  fs::path fifo = path("game.pat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { feed_fifo(fifo, kGame, [&] { fs::remove(fifo); }); });
  Outcome r = run({"game.pat"});
  writer.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_FALSE(exists("game.pat"));
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
}

// The output did not exist when the conversion began; a file put under its
// name while the input is still being read is replaced whole, and nothing
// else is left beside it.
TEST_F(EndToEndTest, AFileThatAppearsUnderTheOutputNameMeanwhileIsReplaced) {
  if (target().windows) GTEST_SKIP() << "a FIFO is a POSIX device";
  for (const TemporaryKind& kind : temporary_kinds()) {
    SCOPED_TRACE(kind.name);
    fs::remove(path("game.dat"));
    fs::path fifo = path("game.pat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      feed_fifo(fifo, kGame, [&] {
        // By now the program has most likely created its output beside the
        // name.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        write_file(path("game.dat"), "not a cheat file\n");
      });
    });
    Outcome r = run({"game.pat"}, {.environment = kind.environment});
    writer.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(read_file(path("game.dat")), kGameDat);
    EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));
    fs::remove(fifo);
  }
}

// Root may read and write anything, so these run as an ordinary user.
TEST_F(EndToEndTest, AnUnreadableInputIsRefused) {
  if (target().windows) GTEST_SKIP() << "wine runs only as the owner of its prefix";
  fs::permissions(dir_, fs::perms::all);
  write_file(path("game.pat"), kGame);
  write_file(path("secret.pat"), kGame);
  fs::permissions(path("secret.pat"), fs::perms::none);

  Outcome r = run({"game.pat"}, {.unprivileged = true});
  if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
  EXPECT_EQ(r.status, 0) << "an ordinary user can convert here";
  r = run({"secret.pat"}, {.unprivileged = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, message("Error opening secret.pat\n"));
  EXPECT_EQ(program_errors(r), reason("secret.pat", kPermissionDenied));
  EXPECT_FALSE(exists("secret.dat"));
}

// The program is ended while it writes its temporary file: the file goes
// with it. On Windows the system deletes it with the process's handles,
// however the process ends (once it is marked to be deleted, a moment after
// it is made: hence the wait); the POSIX program removes a named one on the
// signals it can catch.
TEST_F(EndToEndTest, AProgramEndedWhileWritingLeavesNoTemporaryFile) {
  if (!target().windows && !takes_preloaded_library()) {
    GTEST_SKIP() << "a named temporary needs the preloaded library, which a program run by "
                 << target().runner << " does not take";
  }
  write_file(path("game.pat"), many_records(400000));
  TemporaryKind named = temporary_kinds().back();
  std::vector<int> signals = {SIGTERM, SIGINT, SIGHUP};
  if (target().windows) signals = {SIGKILL, SIGTERM, SIGINT};
  for (int signal_number : signals) {
    SCOPED_TRACE(testing::Message() << "signal " << signal_number);
    write_file(path("game.dat"), "previous");
    Outcome r = run({"game.pat"}, {.environment = named.environment,
                                   .signal = signal_number,
                                   .signal_after = std::chrono::milliseconds(10),
                                   .signal_once_named = ".game.dat.chtconv-"});
    std::string left = read_file(path("game.dat"));
    if (target().windows) {
      // Wine delivers SIGINT as a Ctrl-C event, on a thread of its own and
      // some time later: the program may finish first, with the whole file.
      bool finished = signal_number == SIGINT && r.status == 0;
      EXPECT_TRUE(left == "previous" || (finished && left == many_records_converted(400000)))
          << left.size() << " bytes, status " << r.status;
    } else {
      EXPECT_EQ(r.status, -signal_number);
      EXPECT_TRUE(left == "previous") << left.size() << " bytes";
    }
    EXPECT_EQ(listing_without(".game.dat.chtconv-"), (Names{"game.dat", "game.pat"}));
  }
}

// Replacing by rename needs only the directory's permission: the output's
// own is checked first.
TEST_F(EndToEndTest, AReadOnlyOutputIsRefused) {
  write_file(path("game.pat"), kGame);
  write_file(path("game.dat"), "old");
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(path("game.dat"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root may write any file, so on Linux an ordinary user runs it; under
  // wine the file's lack of write permission is the read-only attribute.
  Outcome r = run({"game.pat"}, {.unprivileged = !target().windows});
  if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, message("Error creating cheat file\n"));
  EXPECT_EQ(program_errors(r), reason("./game.dat", kPermissionDenied));
  EXPECT_EQ(read_file(path("game.dat")), "old");
  EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));
}

// Where the output may be written but not renamed over (a directory that
// takes no new files; a sticky directory such as /tmp, where the file is
// someone else's), it is written in place, as a program that does not
// replace its output would, but only once the conversion is whole.
TEST_F(EndToEndTest, AWritableOutputThatMayNotBeRenamedOverIsWrittenInPlace) {
  if (target().windows) GTEST_SKIP() << "wine runs only as the owner of its prefix";
  const fs::perms kReadOnlyDirectory = fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;
  const fs::perms kStickyDirectory = fs::perms::all | fs::perms::sticky_bit;
  for (fs::perms directory : {kReadOnlyDirectory, kStickyDirectory}) {
    SCOPED_TRACE(directory == kStickyDirectory ? "sticky" : "read-only");
    fs::permissions(dir_, fs::perms::owner_all);
    write_file(path("game.pat"), kGame);
    write_file(path("game.dat"), "old");
    fs::permissions(
        path("game.dat"),
        fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    fs::permissions(dir_, directory);
    struct stat before;
    ASSERT_EQ(stat(path("game.dat").c_str(), &before), 0);
    Outcome r = run({"game.pat"}, {.unprivileged = true});
    if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(read_file(path("game.dat")), kGameDat);
    struct stat after;
    ASSERT_EQ(stat(path("game.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(listing(), (Names{"game.dat", "game.pat"}));

    // The conversion goes over the output only once it is whole: a failed
    // read or write before then leaves the old content byte for byte.
    fs::permissions(dir_, fs::perms::owner_all);
    write_file(path("mem.dat"), "old");
    write_file(path("big.pat"), many_records(100000));
    write_file(path("big.dat"), "old");
    for (const char* name : {"mem.dat", "big.dat"}) {
      fs::permissions(path(name), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                     fs::perms::others_exec));
    }
    fs::permissions(dir_, directory);
    r = run({"/proc/self/mem"}, {.unprivileged = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message("Error reading /proc/self/mem\n"));
    EXPECT_EQ(read_file(path("mem.dat")), "old");
    r = run({"big.pat"}, {.file_size_limit = 100000, .unprivileged = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, message("Error writing cheat file\n"));
    const std::string left = read_file(path("big.dat"));
    EXPECT_TRUE(left == "old") << left.size() << " bytes";
    EXPECT_EQ(listing(), (Names{"big.dat", "big.pat", "game.dat", "game.pat", "mem.dat"}));
    fs::permissions(dir_, fs::perms::owner_all);
    for (const char* name : {"mem.dat", "big.dat", "big.pat"}) fs::remove(path(name));
  }
}

// In a sticky directory an ordinary user may rename over a file only where
// the file or the directory is the user's own, whatever their groups: there
// the output is replaced (a hard link to it keeps the old bytes), elsewhere
// written in place (the link shows the new ones).
TEST_F(EndToEndTest, InAStickyDirectoryOnlyTheOwnerOfTheFileOrTheDirectoryReplacesIt) {
  if (target().windows) GTEST_SKIP() << "POSIX sticky directories";
  if (geteuid() != 0) GTEST_SKIP() << "only root can give the files to another user";
  const uid_t kUser = 65534;  // the user the program runs as, in its own group
  const uid_t kOther = 0;
  const struct {
    const char* what;
    uid_t directory_owner, directory_group, file_owner, file_group;
    bool replaced;
  } cases[] = {
      {"the user's file, in another's group", kOther, kOther, kUser, kOther, true},
      {"another's file in the user's group", kOther, kOther, kOther, kUser, false},
      {"another's file in the user's directory", kUser, kOther, kOther, kOther, true},
      {"another's file in a directory of the user's group", kOther, kUser, kOther, kOther, false},
  };
  write_file(path("game.pat"), kGame);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path("game.dat"), "old");
    ASSERT_EQ(chown(path("game.dat").c_str(), c.file_owner, c.file_group), 0);
    ASSERT_EQ(chmod(path("game.dat").c_str(), 0666), 0);
    fs::create_hard_link(path("game.dat"), path("kept.dat"));
    struct stat before;
    ASSERT_EQ(stat(path("game.dat").c_str(), &before), 0);
    ASSERT_EQ(chown(dir_.c_str(), c.directory_owner, c.directory_group), 0);
    fs::permissions(dir_, fs::perms::all | fs::perms::sticky_bit);
    Outcome r = run({"game.pat"}, {.unprivileged = true});
    fs::permissions(dir_, fs::perms::owner_all);
    ASSERT_EQ(chown(dir_.c_str(), geteuid(), getegid()), 0);
    if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(read_file(path("game.dat")), kGameDat);
    EXPECT_EQ(read_file(path("kept.dat")), c.replaced ? "old" : kGameDat);
    struct stat after;
    ASSERT_EQ(stat(path("game.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    EXPECT_EQ(listing(), (Names{"game.dat", "game.pat", "kept.dat"}));
    fs::remove(path("game.dat"));
    fs::remove(path("kept.dat"));
  }
}

TEST_F(EndToEndTest, AnOutputDirectoryWithoutWritePermissionIsReported) {
  if (target().windows) GTEST_SKIP() << "wine runs only as the owner of its prefix";
  write_file(path("game.pat"), kGame);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  Outcome r = run({"game.pat"}, {.unprivileged = true});
  if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, message("Error creating cheat file\n"));
  EXPECT_EQ(program_errors(r), reason("./game.dat", kPermissionDenied));
  EXPECT_FALSE(exists("game.dat"));
  EXPECT_EQ(read_file(path("game.pat")), kGame);
}

TEST_F(EndToEndTest, ConvertsTheBundledExample) {
  fs::path examples = CHTCONV_EXAMPLES;
  Outcome r = run({(examples / "cheats.pat").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(path("cheats.dat")), read_file(examples / "cheats.dat"));
}

// Under wine the Windows program's ANSI code page follows the locale: 1252
// under C.UTF-8, 932 under ja_JP.UTF-8 (where the arguments are UTF-8 too).
const char kWestern[] = "C.UTF-8";
const char kJapanese[] = "ja_JP.UTF-8";

void expect_locale(const char* name) {
  locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
  ASSERT_NE(locale, nullptr) << "generate it: localedef -i ja_JP -f UTF-8 " << name;
  freelocale(locale);
}

// U+30BD is E3 82 BD in UTF-8 and 83 5C in code page 932, whose second byte
// is a backslash. Wine in a Japanese locale runs a Windows program with code
// page 932 as its ANSI code page, so there only a name rule that steps over
// characters whole keeps the name; elsewhere this is a plain UTF-8 name.
TEST_F(EndToEndTest, AMultibyteNameKeepsItsSecondByte) {
  const std::string so = "\xe3\x82\xbd";
  if (target().windows) expect_locale(kJapanese);
  write_file(path(so + ".pat"), kGame);
  Outcome r = run({so + ".pat"}, {.environment = {{"LC_ALL", kJapanese}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(path(so + ".dat")), kGameDat);
  EXPECT_FALSE(exists(".dat"));
}

// Names reach the Windows program in UTF-16, whatever its ANSI code page
// can spell.
TEST_F(EndToEndTest, ConvertsNamesInAnyScript) {
  if (target().windows) expect_locale(kJapanese);
  const std::string g_breve = "\xc4\x9f";
  struct Case {
    const char* locale;
    std::string dir;  // where the input is, if not here
    std::string name;
    std::string output_name;
  } cases[] = {
      // Outside code page 1252: ğame, Ωmega ß, a surrogate pair (U+1F3AE),
      // and a directory дир.
      {kWestern, "", g_breve + "ame.pat", g_breve + "ame.dat"},
      {kWestern, "", "\xce\xa9mega \xc3\x9f.pat", "\xce\xa9mega \xc3\x9f.dat"},
      {kWestern, "", "\xf0\x9f\x8e\xae cheats.pat", "\xf0\x9f\x8e\xae cheats.dat"},
      {kWestern, "\xd0\xb4\xd0\xb8\xd1\x80", g_breve + "ame.v2.pat", g_breve + "ame.v2.dat"},
      // Outside code page 932: 游戏 (simplified Chinese).
      {kJapanese, "", "\xe6\xb8\xb8\xe6\x88\x8f.pat", "\xe6\xb8\xb8\xe6\x88\x8f.dat"},
  };
  for (const Case& c : cases) {
    std::string arg = c.name;
    if (!c.dir.empty()) {
      fs::create_directory(path(c.dir));
      arg = c.dir + (target().windows ? "\\" : "/") + c.name;
    }
    write_file(path(c.dir) / c.name, kGame);
    Outcome r = run({arg}, {.environment = {{"LC_ALL", c.locale}}});
    EXPECT_EQ(r.status, 0) << arg;
    EXPECT_EQ(r.output, "") << arg;
    EXPECT_EQ(read_file(path(c.output_name)), kGameDat) << arg;
  }
}

// Messages to a pipe keep the bytes they always had: on Windows the ANSI
// code page, where a character it lacks becomes "?", never a look-alike
// that would name another file ("g" for "ğ").
TEST_F(EndToEndTest, MessagesNameFilesOutsideTheCodePage) {
  const std::string e_acute = "\xc3\xa9", g_breve = "\xc4\x9f";
  const std::string dir = "\xd0\xb4\xd0\xb8\xd1\x80";  // дир
  std::string missing = "missing-" + e_acute + g_breve + "-" + dir + ".pat";
  Outcome r = run({missing}, {.environment = {{"LC_ALL", kWestern}}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, target().windows ? "Error opening missing-\xe9?-???.pat\r\n"
                                       : "Error opening " + missing + "\n");

  write_file(path(dir + ".dat"), kGame);
  r = run({dir + ".dat"}, {.environment = {{"LC_ALL", kWestern}}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, target().windows
                          ? "Error creating cheat file: ???.dat is the input file\r\n"
                          : "Error creating cheat file: " + dir + ".dat is the input file\n");
  EXPECT_EQ(read_file(path(dir + ".dat")), kGame);
}

// "NUL.dat" is the null device on Windows: written in place, through the
// scratch file, and no file of that name is made.
TEST_F(EndToEndTest, WindowsWritesADeviceNameInPlace) {
  if (!target().windows) GTEST_SKIP() << "Windows device names only";
  write_file(path("NUL.pat"), kGame);
  Outcome r = run({"NUL.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(listing(), (Names{"NUL.pat"}));
}

TEST_F(EndToEndTest, WindowsConsoleMessagesEndInCrLf) {
  if (!target().windows) GTEST_SKIP() << "a Windows program's console only";
  Outcome r = run({"missing.pat"});
  EXPECT_EQ(r.output, "Error opening missing.pat\r\n");
}

TEST_F(EndToEndTest, WindowsArgumentsMayHaveADrivePrefix) {
  if (!target().windows) GTEST_SKIP() << "Windows paths only";
  fs::create_directory(path("cheats"));
  write_file(path("cheats/game.pat"), kGame);
  // "Z:" alone is relative to the current directory on drive Z:, which is
  // the scratch directory.
  for (const std::string& arg :
       {std::string("Z:cheats\\game.pat"), std::string("z:cheats/game.pat"),
        windows_dir() + "\\cheats\\game.pat"}) {
    fs::remove(path("game.dat"));
    Outcome r = run({arg});
    EXPECT_EQ(r.status, 0) << arg;
    EXPECT_EQ(r.output, "") << arg;
    EXPECT_EQ(read_file(path("game.dat")), kGameDat) << arg;
  }
  Outcome r = run({"Z:missing.pat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, message("Error opening Z:missing.pat\n"));
}

// The Windows file identity (volume serial number and file index) catches
// every spelling of the input, including names that differ only in case.
TEST_F(EndToEndTest, WindowsNeverOverwritesItsInputUnderAnySpelling) {
  if (!target().windows) GTEST_SKIP() << "Windows paths only";
  fs::create_directory(path("sub"));
  write_file(path("game.dat"), kGame);
  struct Case {
    std::string arg;
    std::string output_name;
  } cases[] = {
      {"GAME.DAT", "GAME.dat"},
      {".\\Game.dat", "Game.dat"},
      {"sub\\..\\game.dat", "game.dat"},
      {"Z:game.dat", "game.dat"},
      {windows_dir() + "\\game.dat", "game.dat"},
  };
  for (const Case& c : cases) {
    Outcome r = run({c.arg});
    EXPECT_EQ(r.status, 1) << c.arg;
    EXPECT_EQ(r.output,
              message("Error creating cheat file: " + c.output_name + " is the input file\n"));
  }
  EXPECT_EQ(read_file(path("game.dat")), kGame);

  // A same-named file in another directory is another file.
  write_file(path("sub/game.dat"), kGame);
  EXPECT_EQ(run({"sub\\game.dat"}).status, 0);
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
  EXPECT_EQ(read_file(path("sub/game.dat")), kGame);
}

}  // namespace
