// Runs the built program as a process in a scratch directory and checks its
// messages, exit status and files.

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "program_test.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "\nPAT cheat to Tavrin cheat converter\n"
    "Usage: chtconv [cheatfile.pat]\n"
    "Note: The converted file will be stored in the same location with the extension .dat\n";

using EndToEndTest = ProgramTest;

const char kGame[] = "FF0100:0005\t- Infinite lives\r\nNOTA-CODE\t- x\r\nFF0102:0009\t- Max health\r\n";
const char kGameDat[] =
    "[0]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n"
    "[1]\r\nName=Max health\r\n0=Off\r\n1=On,FF0102:0009\r\n\r\n";

TEST_F(EndToEndTest, WithoutAnArgumentPrintsUsage) {
  Outcome r = run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, kUsage);
}

TEST_F(EndToEndTest, ConvertsSilentlyIntoTheCurrentDirectory) {
  fs::create_directory(path("cheats"));
  write_file(path("cheats/game.pat"), kGame);
  Outcome r = run({"cheats/game.pat", "ignored", "arguments"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
  EXPECT_FALSE(exists("cheats/game.dat"));
}

TEST_F(EndToEndTest, OverwritesAnExistingOutput) {
  write_file(path("game.pat"), kGame);
  write_file(path("game.dat"), std::string(10000, 'o'));
  EXPECT_EQ(run({"game.pat"}).status, 0);
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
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

TEST_F(EndToEndTest, AcceptsAnArgumentOfAnyLength) {
  write_file(path("game.pat"), kGame);
  std::string arg;
  for (int i = 0; i < 1500; ++i) arg += "./";
  Outcome r = run({arg + "game.pat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);

  std::string missing = std::string(5000, 'm') + ".pat";
  r = run({missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error opening " + missing + "\n");
}

TEST_F(EndToEndTest, RefusesAnInputItCannotOpen) {
  fs::create_directory(path("dir.pat"));
  for (const char* arg : {"missing.pat", "sub/missing.pat", "dir.pat"}) {
    Outcome r = run({arg});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, std::string("Error opening ") + arg + "\n");
  }
  EXPECT_FALSE(exists("missing.dat"));
  EXPECT_FALSE(exists("dir.dat"));
}

TEST_F(EndToEndTest, RefusesAnOutputItCannotCreate) {
  write_file(path("game.pat"), kGame);
  fs::create_directory(path("game.dat"));
  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error creating cheat file\n");
  EXPECT_TRUE(fs::is_directory(path("game.dat")));
}

TEST_F(EndToEndTest, NeverOverwritesItsInput) {
  fs::create_directory(path("sub"));
  write_file(path("game.dat"), kGame);
  write_file(path("sub/linked.dat"), kGame);
  fs::create_symlink("sub/linked.dat", path("linked.dat"));
  write_file(path("sub/hard.dat"), kGame);
  fs::create_hard_link(path("sub/hard.dat"), path("hard.dat"));
  for (const char* arg : {"game.dat", "./game.dat", "sub/../game.dat", "sub/linked.dat",
                          "sub/hard.dat"}) {
    Outcome r = run({arg});
    EXPECT_EQ(r.status, 1) << arg;
    std::string output_name = fs::path(arg).filename().string();
    EXPECT_EQ(r.output, "Error creating cheat file: " + output_name + " is the input file\n");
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

TEST_F(EndToEndTest, AFailedWriteIsReportedAndLeavesNoFile) {
  write_file(path("game.pat"), many_records(100000));
  fs::create_symlink("/dev/full", path("game.dat"));
  Outcome r = run({"game.pat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error writing cheat file\n");
  EXPECT_FALSE(exists("game.dat"));

  r = run({"game.pat"}, {.file_size_limit = 100000});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error writing cheat file\n");
  EXPECT_FALSE(exists("game.dat"));
}

TEST_F(EndToEndTest, AFailedReadIsReportedAndLeavesNoFile) {
  // Opening this process's memory works; reading from address 0 fails.
  Outcome r = run({"/proc/self/mem"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error reading /proc/self/mem\n");
  EXPECT_FALSE(exists("mem.dat"));
}

// The input's name is removed once the program has it open: the open file
// is still read to its end and converted in full.
TEST_F(EndToEndTest, AnInputThatVanishesAfterOpeningIsConvertedInFull) {
  fs::path fifo = path("game.pat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    // Opening the write end succeeds only once the program has opened the
    // read end; give up after a while rather than hang the test.
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, 0);
    fs::remove(fifo);
    std::string_view rest = kGame;
    while (!rest.empty()) {
      ssize_t count = write(fd, rest.data(), rest.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(count));
    }
    close(fd);
  });
  Outcome r = run({"game.pat"});
  writer.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_FALSE(exists("game.pat"));
  EXPECT_EQ(read_file(path("game.dat")), kGameDat);
}

// Root may read and write anything, so these run as an ordinary user.
TEST_F(EndToEndTest, AnUnreadableInputIsRefused) {
  fs::permissions(dir_, fs::perms::all);
  write_file(path("game.pat"), kGame);
  write_file(path("secret.pat"), kGame);
  fs::permissions(path("secret.pat"), fs::perms::none);

  Outcome r = run({"game.pat"}, {.unprivileged = true});
  if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
  EXPECT_EQ(r.status, 0) << "an ordinary user can convert here";
  r = run({"secret.pat"}, {.unprivileged = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error opening secret.pat\n");
  EXPECT_FALSE(exists("secret.dat"));
}

TEST_F(EndToEndTest, AnOutputDirectoryWithoutWritePermissionIsReported) {
  write_file(path("game.pat"), kGame);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  Outcome r = run({"game.pat"}, {.unprivileged = true});
  if (!r.not_run.empty()) GTEST_SKIP() << r.not_run;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error creating cheat file\n");
  EXPECT_FALSE(exists("game.dat"));
  EXPECT_EQ(read_file(path("game.pat")), kGame);
}

TEST_F(EndToEndTest, ConvertsTheBundledExample) {
  fs::path examples = CHTCONV_EXAMPLES;
  Outcome r = run({(examples / "cheats.pat").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(path("cheats.dat")), read_file(examples / "cheats.dat"));
}

}  // namespace
