// Runs the built program as a process in a scratch directory and checks its
// messages, exit status and files.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "\nPAT cheat to Tavrin cheat converter\n"
    "Usage: chtconv [cheatfile.pat]\n"
    "Note: The converted file will be stored in the same location with the extension .dat\n";

struct Outcome {
  int status;  // exit status, or minus the signal that ended the process
  std::string output;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class EndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "chtconv-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program in the scratch directory. A file-size limit, if given,
  // makes writes past it fail instead of killing the process.
  Outcome run(std::vector<std::string> args, rlim_t file_size_limit = RLIM_INFINITY) {
    int out[2];
    if (pipe(out) != 0) return {-1, "pipe failed"};
    pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      if (file_size_limit != RLIM_INFINITY) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{file_size_limit, file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv{const_cast<char*>(CHTCONV_PROGRAM)};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    Outcome result{-1, ""};
    char buffer[4096];
    ssize_t count;
    while ((count = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, count);
    close(out[0]);
    int status;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
  }

  fs::path path(const fs::path& name) const { return dir_ / name; }
  bool exists(const fs::path& name) const { return fs::symlink_status(path(name)).type() != fs::file_type::not_found; }

  fs::path dir_;
};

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

  r = run({"game.pat"}, /*file_size_limit=*/100000);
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

TEST_F(EndToEndTest, ConvertsTheBundledExample) {
  fs::path examples = CHTCONV_EXAMPLES;
  Outcome r = run({(examples / "cheats.pat").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(path("cheats.dat")), read_file(examples / "cheats.dat"));
}

}  // namespace
