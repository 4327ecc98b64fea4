#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/file_name.h"
#include "platform/windows_path.h"
#include "text/utf8.h"

namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t to_handle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// ReadFile and WriteFile take 32-bit counts.
constexpr DWORD kMaxTransfer = 1u << 30;

DWORD transfer_size(std::size_t size) {
  return size > kMaxTransfer ? kMaxTransfer : static_cast<DWORD>(size);
}

// --- Removing the temporary file when the console ends the process ---

// Held while a temporary name is made, removed or renamed; a console event
// waits for it, so it never sees a rename half done.
SRWLOCK temporary_lock = SRWLOCK_INIT;
// The named temporary that a console event removes, or null; it points
// into pending_storage.
const wchar_t* pending_temporary = nullptr;
std::wstring pending_storage;

// Ctrl-C, Ctrl-Break and closing the console end the process on another
// thread. Keeping the lock stops the program from putting its output in
// place after this.
BOOL WINAPI remove_temporary_on_console_event(DWORD) {
  AcquireSRWLockExclusive(&temporary_lock);
  if (pending_temporary != nullptr) DeleteFileW(pending_temporary);
  return FALSE;  // the next handler, the system's, ends the process
}

void install_console_handler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(remove_temporary_on_console_event, TRUE);
}

class TemporaryLock {
 public:
  TemporaryLock() { AcquireSRWLockExclusive(&temporary_lock); }
  ~TemporaryLock() { ReleaseSRWLockExclusive(&temporary_lock); }
  TemporaryLock(const TemporaryLock&) = delete;
  TemporaryLock& operator=(const TemporaryLock&) = delete;
};

// --- The file written beside the output ---

// Where the file name in `path` starts: after the last separator or drive
// colon (bytes that UTF-8 uses for nothing else).
std::size_t name_start(const std::string& path) {
  std::size_t start = path.find_last_of("\\/:");
  return start == std::string::npos ? 0 : start + 1;
}

// Makes `name` the one a console event removes (empty: none). Called with
// the lock held.
void set_pending_temporary(const std::string& name) {
  if (name.empty()) {
    pending_temporary = nullptr;
    return;
  }
  pending_storage = windows_path(name);
  pending_temporary = pending_storage.c_str();
}

// ".game.dat.chtconv-XXXXXX" beside `target`: it says what it is.
std::string temporary_name(const std::string& target) {
  const std::string suffix = temporary_name_suffix(GetTickCount64(), GetCurrentProcessId());
  // A file name holds 255 UTF-16 units: the base is cut, at a character,
  // to leave room for the dot and the suffix.
  std::size_t start = name_start(target);
  std::string_view base = std::string_view(target).substr(start);
  std::size_t cut = 0;
  for (std::size_t units = 0; cut < base.size();) {
    std::size_t length = character_length(base, cut);
    units += length == 4 ? 2 : 1;  // a four-byte character takes a surrogate pair
    if (units > 255 - 1 - suffix.size()) break;
    cut += length;
  }
  return target.substr(0, start) + "." + std::string(base.substr(0, cut)) + suffix;
}

// Sets or clears the file's deletion when its last handle closes. Set, the
// system removes the file however the process ends, even when killed.
bool delete_on_close(HANDLE file, bool delete_it) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = delete_it ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != 0;
}

// Renames the open file to `name` in its own directory, over any file of
// that name.
bool rename_by_handle(HANDLE file, const std::string& name) {
  std::wstring wide = to_utf16(name);
  std::size_t name_bytes = wide.size() * sizeof(WCHAR);
  std::size_t bytes = sizeof(FILE_RENAME_INFO) + name_bytes;
  // Words as wide as a pointer keep the handle in it aligned.
  std::vector<std::uintptr_t> storage((bytes + sizeof(std::uintptr_t) - 1) /
                                      sizeof(std::uintptr_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  wide.copy(info->FileName, wide.size());
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

// A new file beside `target`, under a name that `temporary` takes; deleted
// on close where the file system allows (`self_removing`).
HANDLE create_beside(const std::string& target, std::string& temporary, bool& self_removing) {
  install_console_handler();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_name(target);
    TemporaryLock lock;
    HANDLE file = CreateFileW(windows_path(name).c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return INVALID_HANDLE_VALUE;
    }
    temporary = std::move(name);
    self_removing = delete_on_close(file, true);
    if (!self_removing) set_pending_temporary(temporary);
    return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool InputFile::open(const char* path) {
  close();
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory can't be opened, which
  // refuses it as an input.
  handle_ = to_handle(CreateFileW(windows_path(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (handle_ == -1) return false;
  // A disk file's size lets a small input use small buffers; a pipe or a
  // device gives none.
  expected_size_.reset();
  LARGE_INTEGER size;
  HANDLE file = handle_of(handle_);
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
    expected_size_ = static_cast<std::uint64_t>(size.QuadPart);
  }
  return true;
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
  DWORD count = 0;
  if (!ReadFile(handle_of(handle_), buffer, transfer_size(size), &count, nullptr)) {
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<std::ptrdiff_t>(count);
}

// Windows reports no inode through stat, so identity is the volume serial
// number and the file index of an open handle.
bool InputFile::is_same_file(const char* path) const {
  HANDLE other = CreateFileW(windows_path(path).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION mine, theirs;
  bool same = GetFileInformationByHandle(handle_of(handle_), &mine) &&
              GetFileInformationByHandle(other, &theirs) &&
              mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
              mine.nFileIndexHigh == theirs.nFileIndexHigh &&
              mine.nFileIndexLow == theirs.nFileIndexLow;
  CloseHandle(other);
  return same;
}

void InputFile::close() {
  if (handle_ == -1) return;
  CloseHandle(handle_of(handle_));
  handle_ = -1;
}

bool OutputFile::create(const char* path) {
  discard();
  path_ = path;
  target_ = path;
  // Opening an existing output for writing, without emptying it, is the
  // test that it may be written (the read-only attribute, the file's
  // permissions): replacing it by a rename must not get round them. The
  // attribute is also checked itself, as wine lets an administrator open
  // such a file for writing.
  std::wstring wide_path = windows_path(path);
  DWORD attributes = GetFileAttributesW(wide_path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  // Asking for the right to delete it too tells whether a rename may
  // replace it: not while another program has it open without sharing
  // that. Then it is written in place, as before.
  bool may_replace = true;
  HANDLE existing = CreateFileW(wide_path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
    may_replace = false;
    existing = CreateFileW(wide_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return false;
  }
  // Only a file on disk is replaced, and never a link; a device such as NUL
  // is written as it is.
  bool replace =
      existing == INVALID_HANDLE_VALUE ||
      (may_replace && GetFileType(existing) == FILE_TYPE_DISK &&
       attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0);
  if (replace) {
    bool self_removing = false;
    HANDLE file = create_beside(target_, temporary_, self_removing);
    if (file != INVALID_HANDLE_VALUE) {
      if (existing != INVALID_HANDLE_VALUE) CloseHandle(existing);
      handle_ = to_handle(file);
      kind_ = self_removing ? Kind::kSelfRemoving : Kind::kNamed;
      done_ = false;
      return true;
    }
  }
  // In place, as before: also where the directory takes no new file but
  // the output may be written.
  if (existing == INVALID_HANDLE_VALUE) {
    existing = CreateFileW(wide_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return false;
  } else if (GetFileType(existing) == FILE_TYPE_DISK && !SetEndOfFile(existing)) {
    CloseHandle(existing);
    return false;
  }
  handle_ = to_handle(existing);
  kind_ = Kind::kInPlace;
  done_ = false;
  return true;
}

bool OutputFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    DWORD count = 0;
    if (!WriteFile(handle_of(handle_), data, transfer_size(size), &count, nullptr) || count == 0) {
      return false;
    }
    data += count;
    size -= count;
  }
  return true;
}

bool OutputFile::close() {
  // A file to be deleted on close stays open: commit() renames it by its
  // handle once it is no longer to be deleted.
  if (handle_ == -1 || kind_ == Kind::kSelfRemoving) return true;
  bool closed = CloseHandle(handle_of(handle_)) != 0;
  handle_ = -1;
  return closed;
}

bool OutputFile::commit() {
  if (done_) return false;
  if (kind_ == Kind::kInPlace) {
    done_ = true;
    return true;
  }
  TemporaryLock lock;
  if (kind_ == Kind::kSelfRemoving) {
    // Cleared first: a file renamed while still to be deleted would be
    // deleted under the output's name.
    if (!delete_on_close(handle_of(handle_), false)) return false;
    kind_ = Kind::kNamed;
    set_pending_temporary(temporary_);
    bool renamed = rename_by_handle(handle_of(handle_), target_.substr(name_start(target_)));
    // Closing reports nothing about the bytes written, and the file is in
    // place already.
    CloseHandle(handle_of(handle_));
    handle_ = -1;
    if (!renamed) return false;
  } else if (!MoveFileExW(windows_path(temporary_).c_str(), windows_path(target_).c_str(),
                          MOVEFILE_REPLACE_EXISTING)) {
    return false;
  }
  set_pending_temporary("");
  temporary_.clear();
  done_ = true;
  return true;
}

void OutputFile::discard() {
  if (done_) return;
  done_ = true;
  if (handle_ != -1) CloseHandle(handle_of(handle_));  // a self-removing file goes with it
  handle_ = -1;
  if (kind_ == Kind::kInPlace) {
    DeleteFileW(windows_path(path_).c_str());  // as before: a partial output is not left behind
  } else if (kind_ == Kind::kNamed) {
    TemporaryLock lock;
    DeleteFileW(windows_path(temporary_).c_str());
    set_pending_temporary("");
  }
  temporary_.clear();
}
