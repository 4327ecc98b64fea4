// The output policy on a file system in memory: which way each kind of
// output is written, and that a failure of any step, or a conversion given up
// midway, removes only names the run made and leaves an existing output's
// bytes as they were, unless the failure came while copying over it; and
// that the failure told is the failing step's own error.

#include "output_file.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The steps that can fail, each failing with its own error: its place in
// this list, from 1.
const char* const kFallibleSteps[] = {"look",           "create_beside",  "create_exclusive",
                                      "create_scratch", "make_permanent", "write",
                                      "read",           "truncate",       "close"};

std::uint32_t error_of(const std::string& step) {
  for (std::uint32_t i = 0; i < std::size(kFallibleSteps); ++i) {
    if (step == kFallibleSteps[i]) return i + 1;
  }
  return 0;
}

// The error of a directory that takes no new files, and of a close or a
// removal after the first failure.
constexpr std::uint32_t kNoNewFiles = 100;
constexpr std::uint32_t kLaterError = 200;

// A file's bytes, or what a device has received.
struct Node {
  std::string bytes;
  bool device = false;
};
using NodePtr = std::shared_ptr<Node>;

// One directory in memory. Every step counts its calls and fails the one it
// is told to.
class FakeSteps : public OutputSteps {
 public:
  // The directory: a name for each node.
  std::map<std::string, NodePtr> names;
  // Whether the directory takes new files, whether one can be made beside
  // the output (say, where its temporary names are all taken), and whether
  // a file in it may be renamed over.
  bool takes_new_files = true;
  bool beside_works = true;
  bool may_rename_over = true;
  // Files beside the output are made without a name, as with O_TMPFILE.
  bool unnamed_beside = false;
  // The step and the call of it (from 1) that fails; make_permanent may
  // fail after the name is given (a failed close after linking).
  std::string failing_step;
  int failing_call = 0;
  bool fail_after_naming = false;
  // Whether the failing step was on the scratch file (its creation, or a
  // write or read of it).
  bool failed_on_scratch = false;
  // Once a step has failed the run, every later close and removal fails
  // too, with kLaterError, as the calls that clean up after a failure may.
  // (A failed create_beside, which the policy gets over by writing in
  // place, or a failed close, which it checks only where it matters, need
  // not fail the run: after those the steps go on as usual.)
  bool later_steps_fail = false;

  std::map<std::string, int> calls;
  std::map<FileHandle, NodePtr> open;
  // The nodes written or cut after look() opened them.
  std::set<const Node*> touched;

  bool look(const std::string& path, FoundOutput& found) override {
    if (fails("look")) return false;
    found.target = path;
    auto entry = names.find(path);
    if (entry == names.end()) {
      found.kind = FoundOutput::Kind::kMissing;
      return true;
    }
    found.kind = entry->second->device ? FoundOutput::Kind::kOther : FoundOutput::Kind::kFile;
    found.handle = open_handle(entry->second);
    found.may_rename_over = may_rename_over;
    return true;
  }
  bool create_beside(const FoundOutput& found, NewFile& file) override {
    if (fails("create_beside")) return false;
    if (!takes_new_files || !beside_works) return failed_with({kNoNewFiles});
    auto node = std::make_shared<Node>();
    file.handle = open_handle(node);
    file.vanishes_on_close = unnamed_beside;
    if (!unnamed_beside) {
      file.name = "." + found.target + ".new";
      names[file.name] = node;
    }
    return true;
  }
  FileHandle create_exclusive(const std::string& path) override {
    if (fails("create_exclusive")) return kNoFile;
    if (names.count(path) != 0 || !takes_new_files) {
      failed_with({kNoNewFiles});
      return kNoFile;
    }
    auto node = std::make_shared<Node>();
    names[path] = node;
    return open_handle(node);
  }
  FileHandle create_scratch() override {
    if (fails("create_scratch")) return kNoFile;
    scratch_ = open_handle(std::make_shared<Node>());
    return scratch_;
  }
  // Only a name that was free is taken before the step can still fail, as
  // when a file linked to it fails to close.
  bool make_permanent(NewFile& file, const std::string& target, bool name_was_free) override {
    const bool failing = fails("make_permanent");
    if (failing && !(fail_after_naming && name_was_free)) return false;
    NodePtr node = file.handle != kNoFile ? open.at(file.handle) : names.at(file.name);
    if (!file.name.empty()) names.erase(file.name);
    names[target] = node;
    file.name.clear();
    if (file.handle != kNoFile) {
      open.erase(file.handle);
      file.handle = kNoFile;
    }
    if (failing) {
      file.name = target;
      return false;
    }
    return true;
  }
  void remove(const std::string& name) override {
    ++calls["remove"];
    if (has_failed_ && later_steps_fail) failed_with({kLaterError});
    removed.push_back(name);
    names.erase(name);
  }
  bool write(FileHandle handle, const char* data, std::size_t size) override {
    Node& node = *open.at(handle);
    touched.insert(&node);
    if (fails("write", handle)) {
      node.bytes.append(data, size / 2);  // as a disk that filled up midway
      return false;
    }
    node.bytes.append(data, size);
    return true;
  }
  std::ptrdiff_t read(FileHandle handle, std::uint64_t offset, char* buffer,
                      std::size_t size) override {
    if (fails("read", handle)) return -1;
    const std::string& bytes = open.at(handle)->bytes;
    if (offset >= bytes.size()) return 0;
    const auto at = static_cast<std::size_t>(offset);  // below bytes.size()
    // Short reads, so that the copy takes several.
    std::size_t count = std::min({size, bytes.size() - at, std::size_t{7}});
    bytes.copy(buffer, count, at);
    return static_cast<std::ptrdiff_t>(count);
  }
  bool truncate(FileHandle handle) override {
    Node& node = *open.at(handle);
    EXPECT_FALSE(node.device) << "a device is never cut";
    if (fails("truncate")) return false;
    touched.insert(&node);
    node.bytes.clear();
    return true;
  }
  bool close(FileHandle handle) override {
    EXPECT_EQ(open.erase(handle), 1u) << "closed twice, or never opened";
    const bool had_failed = has_failed_;
    if (fails("close")) return false;
    return !(had_failed && later_steps_fail) || failed_with({kLaterError});
  }

  std::vector<std::string> removed;

 private:
  bool fails(const std::string& step, FileHandle handle = kNoFile) {
    if (++calls[step] != failing_call || step != failing_step) return false;
    failed_with({error_of(step)});
    failed_on_scratch = step == "create_scratch" || (handle != kNoFile && handle == scratch_);
    has_failed_ = step != "create_beside" && step != "close";
    return true;
  }
  FileHandle open_handle(NodePtr node) {
    open[next_handle_] = std::move(node);
    return next_handle_++;
  }
  FileHandle next_handle_ = 3;
  FileHandle scratch_ = kNoFile;
  bool has_failed_ = false;
};

const std::string kOutput = "game.dat";
const std::string kOld = "the previous cheat file";
const std::string kNew = "[0]\r\nName=Infinite lives\r\n0=Off\r\n1=On,FF0100:0005\r\n\r\n";

// What has the output's name before the run.
enum class Before { kMissing, kFile, kDevice };

struct OutputSetup {
  const char* name;
  Before before;
  bool beside_works = true;
  bool may_rename_over = true;
  bool unnamed_beside = false;
  // Where all goes well: a new file takes the name; else the old one is
  // written.
  bool replaced = true;
};

// Every kind of output, and every way the directory can have it written.
const OutputSetup kSetups[] = {
    {"missing", Before::kMissing},
    {"missing, unnamed beside", Before::kMissing, true, true, true},
    {"missing, no file can be made beside it", Before::kMissing, false, true, false, false},
    {"file", Before::kFile},
    {"file, unnamed beside", Before::kFile, true, true, true},
    {"file that may not be renamed over", Before::kFile, true, false, false, false},
    {"file, no file can be made beside it", Before::kFile, false, true, false, false},
    {"device", Before::kDevice, true, true, false, false},
};

void prepare(FakeSteps& steps, const OutputSetup& setup) {
  steps.beside_works = setup.beside_works;
  steps.may_rename_over = setup.may_rename_over;
  steps.unnamed_beside = setup.unnamed_beside;
  if (setup.before != Before::kMissing) {
    steps.names[kOutput] = std::make_shared<Node>(
        Node{setup.before == Before::kDevice ? "" : kOld, setup.before == Before::kDevice});
  }
  steps.names["other.dat"] = std::make_shared<Node>(Node{"another file", false});
}

enum class Ending { kCommitted, kCreateFailed, kCommitFailed, kGivenUp };

// A run as the driver makes it: create, the conversion's writes, close and
// commit, and discard after any failure. Given up, the conversion stops
// after `give_up_after` writes as a failed read would stop it. `failure`,
// if given, takes the output's failure as the driver would ask for it:
// after the discard.
Ending run_output(FakeSteps& steps, int give_up_after = -1,
                  OutputFile::Failure* failure = nullptr) {
  OutputFile output(steps);
  auto ending = [&](Ending how) {
    if (how != Ending::kCommitted && how != Ending::kCreateFailed) output.discard();
    if (failure != nullptr) *failure = output.failure();
    return how;
  };
  if (!output.create(kOutput.c_str())) return ending(Ending::kCreateFailed);
  const std::string pieces[] = {kNew.substr(0, 5), kNew.substr(5, 20), kNew.substr(25)};
  int written = 0;
  for (const std::string& piece : pieces) {
    if (written++ == give_up_after) return ending(Ending::kGivenUp);
    if (!output.write(piece.data(), piece.size())) return ending(Ending::kCommitFailed);
  }
  if (output.close() && output.commit()) return ending(Ending::kCommitted);
  return ending(Ending::kCommitFailed);
}

// Which way an output that may be written goes.
TEST(OutputFileTest, EachKindOfOutputIsReplacedOrWrittenInPlace) {
  for (const OutputSetup& setup : kSetups) {
    SCOPED_TRACE(setup.name);
    FakeSteps steps;
    prepare(steps, setup);
    const NodePtr old_node = steps.names.count(kOutput) ? steps.names[kOutput] : nullptr;
    ASSERT_EQ(run_output(steps), Ending::kCommitted);
    EXPECT_EQ(steps.names.size(), 2u) << "only the output and the other file";
    EXPECT_EQ(steps.names[kOutput]->bytes, kNew);
    if (old_node != nullptr) {
      EXPECT_EQ(steps.names[kOutput] != old_node, setup.replaced);
    }
    // The scratch file is used only to write in place.
    EXPECT_EQ(steps.calls["create_scratch"], setup.replaced ? 0 : 1);
    EXPECT_TRUE(steps.open.empty()) << "every handle closed";
    EXPECT_TRUE(steps.removed.empty());
  }
}

// An existing output that may not be written, a missing one in a directory
// that takes no new file, and either when no scratch file can be made to
// write it in place. The failure told is the last step's, which decided:
// where no scratch file can be made, that one.
TEST(OutputFileTest, AnOutputThatCantBeWrittenIsRefusedUntouched) {
  struct Case {
    const char* name;
    Before before;
    const char* failing_step;
    bool takes_new_files;
    std::uint32_t error;
  } cases[] = {
      {"may not be written", Before::kFile, "look", true, error_of("look")},
      {"missing, directory takes no new file", Before::kMissing, "", false, kNoNewFiles},
      {"file, no scratch file", Before::kFile, "create_scratch", false, error_of("create_scratch")},
      {"missing, no scratch file", Before::kMissing, "create_scratch", true,
       error_of("create_scratch")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSteps steps;
    prepare(steps, {"", c.before, false});
    steps.takes_new_files = c.takes_new_files;
    steps.failing_step = c.failing_step;
    steps.failing_call = 1;
    steps.later_steps_fail = true;
    const std::map<std::string, NodePtr> before = steps.names;
    OutputFile::Failure failure;
    EXPECT_EQ(run_output(steps, -1, &failure), Ending::kCreateFailed);
    EXPECT_EQ(failure.error.code, c.error);
    EXPECT_EQ(failure.in_scratch, std::string(c.failing_step) == "create_scratch");
    EXPECT_EQ(steps.names, before);
    if (c.before == Before::kFile) {
      EXPECT_EQ(steps.names[kOutput]->bytes, kOld);
    }
    EXPECT_TRUE(steps.open.empty()) << "every handle closed";
  }
}

// Each step that can fail, failed at each of its calls in a run, and the
// conversion given up after each write, for every kind of output: a failed
// run removes no name it did not make, leaves no name it made, closes every
// handle, and keeps the old output's bytes, unless the failure came during
// the copy over an output written in place, which reports it. The failure
// it tells is the failing step's own error, on the scratch file or not,
// whatever the closes and removals after it gave.
TEST(OutputFileTest, AnyFailureLeavesWhatTheRunDidNotMake) {
  for (const OutputSetup& setup : kSetups) {
    SCOPED_TRACE(setup.name);
    FakeSteps clean;
    prepare(clean, setup);
    ASSERT_EQ(run_output(clean), Ending::kCommitted);

    struct Fault {
      std::string step;
      int call;
      bool after_naming;
      int give_up_after;
    };
    std::vector<Fault> faults;
    for (const char* step : kFallibleSteps) {
      for (int call = 1; call <= clean.calls[step]; ++call) {
        faults.push_back({step, call, false, -1});
        if (std::string(step) == "make_permanent") faults.push_back({step, call, true, -1});
      }
    }
    for (int n = 0; n < 3; ++n) faults.push_back({"", 0, false, n});

    for (const Fault& fault : faults) {
      SCOPED_TRACE(testing::Message()
                   << fault.step << " " << fault.call << (fault.after_naming ? " after naming" : "")
                   << " given up after " << fault.give_up_after);
      FakeSteps steps;
      prepare(steps, setup);
      steps.failing_step = fault.step;
      steps.failing_call = fault.call;
      steps.fail_after_naming = fault.after_naming;
      steps.later_steps_fail = true;
      const std::map<std::string, NodePtr> before = steps.names;
      std::map<std::string, std::string> bytes_before;
      for (const auto& [name, node] : before) bytes_before[name] = node->bytes;

      OutputFile::Failure failure;
      Ending ending = run_output(steps, fault.give_up_after, &failure);
      // A failed close of a file that goes with its handle, or of the old
      // output after the replacement, may go unnoticed: then the run is whole.
      if (ending == Ending::kCommitted) {
        EXPECT_EQ(steps.names[kOutput]->bytes, kNew);
        continue;
      }
      if (ending != Ending::kGivenUp) {
        EXPECT_EQ(failure.error.code, error_of(fault.step));
        EXPECT_EQ(failure.in_scratch, steps.failed_on_scratch);
      }
      EXPECT_TRUE(steps.open.empty()) << "every handle closed";
      // No name the run made is left, and none it found is gone.
      std::set<std::string> names_after, names_before;
      for (const auto& [name, node] : steps.names) names_after.insert(name);
      for (const auto& [name, node] : before) names_before.insert(name);
      EXPECT_EQ(names_after, names_before);
      for (const std::string& name : steps.removed) {
        EXPECT_EQ(before.count(name), 0u) << name << " was removed but not made by the run";
      }
      for (const auto& [name, node] : before) {
        if (name == kOutput) continue;
        EXPECT_EQ(steps.names[name], node);
        EXPECT_EQ(node->bytes, bytes_before[name]);
      }
      if (before.count(kOutput) == 0) continue;
      EXPECT_EQ(steps.names[kOutput], before.at(kOutput)) << "the same file as before";
      if (steps.touched.count(before.at(kOutput).get()) != 0) {
        // Cut during the final copy: only a failed commit may do that.
        EXPECT_EQ(ending, Ending::kCommitFailed);
      } else {
        EXPECT_EQ(before.at(kOutput)->bytes, bytes_before[kOutput]);
      }
    }
  }
}

// The old content goes only at the end: through a conversion given up
// midway an output written in place keeps it, byte for byte, and a device
// receives nothing.
TEST(OutputFileTest, AnOutputWrittenInPlaceIsTouchedOnlyOnceTheConversionIsWhole) {
  for (const OutputSetup& setup : kSetups) {
    if (setup.before == Before::kMissing) continue;
    SCOPED_TRACE(setup.name);
    FakeSteps steps;
    prepare(steps, setup);
    const std::string old_bytes = steps.names[kOutput]->bytes;
    EXPECT_EQ(run_output(steps, 2), Ending::kGivenUp);
    EXPECT_EQ(steps.names[kOutput]->bytes, old_bytes);
    EXPECT_EQ(steps.touched.count(steps.names[kOutput].get()), 0u);
  }
}

// A failure while copying over an output written in place is reported by
// commit(): the driver says the write failed.
TEST(OutputFileTest, AFailedCopyOverTheOutputFailsTheCommit) {
  for (const char* step : {"read", "write", "truncate", "close"}) {
    SCOPED_TRACE(step);
    FakeSteps steps;
    prepare(steps, kSetups[5]);  // a file that may not be renamed over
    steps.failing_step = step;
    // The conversion's three writes go to the scratch file; the copy's are
    // the next; the first close is the scratch file's, then the output's.
    steps.failing_call = std::string(step) == "write" ? 4 : std::string(step) == "close" ? 2 : 1;
    EXPECT_EQ(run_output(steps), Ending::kCommitFailed);
    EXPECT_TRUE(steps.removed.empty());
    EXPECT_TRUE(steps.names.count(kOutput));
  }
}

}  // namespace
