#include "output_file.h"

#include <algorithm>
#include <memory>

namespace {

// The copy of a scratch file over an output written in place goes in blocks
// of this size.
constexpr std::size_t kCopyBlock = std::size_t{256} * 1024;

}  // namespace

bool OutputFile::create(const char* path) {
  discard();
  found_ = {};
  new_file_ = {};
  written_ = 0;
  made_output_ = false;
  failure_ = {};
  if (!steps_.look(path, found_)) return failed(false);
  const bool replace = found_.kind == FoundOutput::Kind::kMissing ||
                       (found_.kind == FoundOutput::Kind::kFile && found_.may_rename_over);
  if (replace && steps_.create_beside(found_, new_file_)) {
    if (found_.handle != kNoFile) steps_.close(found_.handle);  // only opened, never written
    found_.handle = kNoFile;
    way_ = Way::kReplace;
    done_ = false;
    return true;
  }
  // In place: also where the directory takes no new file but the output may
  // be written there. Where that fails too, its failure is the one told.
  scratch_ = steps_.create_scratch();
  if (scratch_ == kNoFile) {
    failed(true);
    if (found_.handle != kNoFile) steps_.close(found_.handle);
    found_.handle = kNoFile;
    return false;
  }
  if (found_.kind == FoundOutput::Kind::kMissing) {
    found_.handle = steps_.create_exclusive(found_.target);
    if (found_.handle == kNoFile) {
      failed(false);
      steps_.close(scratch_);
      scratch_ = kNoFile;
      return false;
    }
    made_output_ = true;
  }
  way_ = Way::kInPlace;
  done_ = false;
  return true;
}

bool OutputFile::write(const char* data, std::size_t size) {
  const FileHandle handle = way_ == Way::kReplace ? new_file_.handle : scratch_;
  if (!steps_.write(handle, data, size)) return failed(way_ == Way::kInPlace);
  written_ += size;
  return true;
}

bool OutputFile::close() {
  // A file that goes with its handle, and the scratch file, stay open for
  // commit().
  if (way_ != Way::kReplace || new_file_.vanishes_on_close || new_file_.handle == kNoFile) {
    return true;
  }
  const bool closed = steps_.close(new_file_.handle) || failed(false);
  new_file_.handle = kNoFile;
  return closed;
}

bool OutputFile::commit() {
  if (done_) {
    failure_ = {};
    return false;
  }
  if (way_ == Way::kReplace) {
    if (!steps_.make_permanent(new_file_, found_.target,
                               found_.kind == FoundOutput::Kind::kMissing)) {
      return failed(false);
    }
    done_ = true;
    return true;
  }
  const bool copied = copy_scratch_to_output();
  steps_.close(scratch_);
  scratch_ = kNoFile;
  if (!copied) return false;
  const bool closed = steps_.close(found_.handle) || failed(false);
  found_.handle = kNoFile;
  if (!closed) return false;
  done_ = true;
  return true;
}

// The old content goes only now, when the new one is whole. Emptying the
// file first frees its room for the new content on a disk that is nearly
// full.
bool OutputFile::copy_scratch_to_output() {
  if (found_.kind == FoundOutput::Kind::kFile && !steps_.truncate(found_.handle)) {
    return failed(false);
  }
  if (written_ == 0) return true;
  const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(written_, kCopyBlock));
  // Not filled with zeros: every byte is read into before it is written.
  // (Also where the library lacks make_unique_for_overwrite, as the web
  // build's does.)
  const std::unique_ptr<char[]> buffer(new char[block]);
  for (std::uint64_t offset = 0; offset < written_;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(written_ - offset, block));
    const std::ptrdiff_t count = steps_.read(scratch_, offset, buffer.get(), wanted);
    if (count < 0) return failed(true);
    if (count == 0) {  // the scratch file holds what was written: an end is a failure
      failure_ = {.error = {}, .in_scratch = true};
      return false;
    }
    if (!steps_.write(found_.handle, buffer.get(), static_cast<std::size_t>(count))) {
      return failed(false);
    }
    offset += static_cast<std::uint64_t>(count);
  }
  return true;
}

bool OutputFile::failed(bool in_scratch) {
  failure_ = {.error = steps_.error(), .in_scratch = in_scratch};
  return false;
}

void OutputFile::discard() {
  if (done_) return;
  done_ = true;
  if (way_ == Way::kReplace) {
    if (new_file_.handle != kNoFile) steps_.close(new_file_.handle);
    new_file_.handle = kNoFile;
    if (!new_file_.name.empty()) steps_.remove(new_file_.name);
    new_file_.name.clear();
    return;
  }
  if (scratch_ != kNoFile) steps_.close(scratch_);
  scratch_ = kNoFile;
  if (found_.handle != kNoFile) steps_.close(found_.handle);
  found_.handle = kNoFile;
  if (made_output_) steps_.remove(found_.target);
}
