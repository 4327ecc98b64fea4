#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_name.h"
#include "platform/handle_win32.h"
#include "platform/output_steps.h"
#include "platform/system_error.h"
#include "platform/windows_path.h"
#include "text/utf8.h"

namespace {

// --- Removing the temporary file when the console ends the process ---

// Held while a temporary name is made, removed or renamed; a console event
// waits for it, so it never sees a rename half done.
SRWLOCK temporary_lock = SRWLOCK_INIT;
// The named temporary that a console event removes, or null; it points
// into pending_storage, and pending_name is its UTF-8 name.
const wchar_t* pending_temporary = nullptr;
std::wstring pending_storage;
std::string pending_name;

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

// Makes `name` the one a console event removes (empty: none). Called with
// the lock held.
void set_pending_temporary(const std::string& name) {
  pending_name = name;
  if (name.empty()) {
    pending_temporary = nullptr;
    return;
  }
  pending_storage = windows_path(name);
  pending_temporary = pending_storage.c_str();
}

// --- The file written beside the output ---

// A name for a new file beside `target` (see file_name.h), another at each
// call.
std::string next_temporary_name(const std::string& target) {
  return temporary_name(target, GetTickCount64(), GetCurrentProcessId());
}

// Sets or clears the file's deletion when its last handle closes. Set, the
// system removes the file however the process ends, even when killed.
bool delete_on_close(HANDLE file, bool delete_it) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = delete_it ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != 0;
}

// Renames the open file to `name` in its own directory, over any file of
// that name; false when that fails, with `error` saying why.
bool rename_by_handle(HANDLE file, const std::string& name, SystemError& error) {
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
  if (SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)))
    return true;
  error = last_system_error();
  return false;
}

// The user's temporary folder, ending in a backslash; empty where the
// system gives none, and `error` then says why.
std::string temporary_folder(SystemError& error) {
  DWORD length = GetTempPathW(0, nullptr);
  if (length == 0) {
    error = last_system_error();
    return "";
  }
  std::wstring directory(length, L'\0');
  length = GetTempPathW(length, directory.data());
  if (length == 0 || length >= directory.size()) {
    error = length == 0 ? last_system_error() : SystemError{};
    return "";
  }
  directory.resize(length);
  return to_utf8(directory);
}

}  // namespace

bool SystemOutputSteps::look(const std::string& path, FoundOutput& found) {
  found.target = path;
  // Opening an existing output for writing, without emptying it, is the
  // test that it may be written (the read-only attribute, the file's
  // permissions): replacing it by a rename must not get round them. The
  // attribute is also checked itself, as wine lets an administrator open
  // such a file for writing.
  std::wstring wide_path = windows_path(path);
  DWORD attributes = GetFileAttributesW(wide_path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return failed_with({ERROR_ACCESS_DENIED});  // what opening it would say
  }
  // Asking for the right to delete it too tells whether a rename may
  // replace it: not while another program has it open without sharing
  // that.
  bool may_replace = true;
  HANDLE existing = CreateFileW(wide_path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
    may_replace = false;
    existing = CreateFileW(wide_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return failed_with(last_system_error());
  }
  if (existing == INVALID_HANDLE_VALUE) {
    found.kind = FoundOutput::Kind::kMissing;
    return true;
  }
  found.handle = to_handle(existing);
  // A device such as NUL is written as it is; a file on disk is replaced,
  // but never a link.
  if (GetFileType(existing) != FILE_TYPE_DISK) {
    found.kind = FoundOutput::Kind::kOther;
    return true;
  }
  found.kind = FoundOutput::Kind::kFile;
  found.may_rename_over = may_replace && attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  return true;
}

// Under a temporary name, deleted on close where the file system allows.
// The name is kept even then: the file must have it to be renamed into
// place.
bool SystemOutputSteps::create_beside(const FoundOutput& found, NewFile& file) {
  install_console_handler();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = next_temporary_name(found.target);
    const std::wstring wide_name = windows_path(name);
    TemporaryLock lock;
    HANDLE created =
        CreateFileW(wide_name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
      const SystemError error = last_system_error();
      if (error.code == ERROR_FILE_EXISTS) continue;
      return failed_with(error);
    }
    file.handle = to_handle(created);
    file.vanishes_on_close = delete_on_close(created, true);
    if (!file.vanishes_on_close) set_pending_temporary(name);
    file.name = std::move(name);
    return true;
  }
  return failed_with({ERROR_FILE_EXISTS});  // every name tried was taken
}

FileHandle SystemOutputSteps::create_exclusive(const std::string& path) {
  const std::wstring wide_path = windows_path(path);
  HANDLE created = CreateFileW(wide_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) failed_with(last_system_error());
  return to_handle(created);
}

// In the temporary directory, deleted by the system when its handle closes,
// however the process ends.
FileHandle SystemOutputSteps::create_scratch() {
  SystemError error;
  const std::string prefix = temporary_folder(error);
  if (prefix.empty()) {
    failed_with(error);
    return kNoFile;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // "chtconv-XXXXXX.tmp"
    std::string name =
        prefix + temporary_name_suffix(GetTickCount64(), GetCurrentProcessId()).substr(1) + ".tmp";
    const std::wstring wide_name = windows_path(name);
    HANDLE scratch =
        CreateFileW(wide_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (scratch != INVALID_HANDLE_VALUE) return to_handle(scratch);
    error = last_system_error();
    if (error.code != ERROR_FILE_EXISTS) {
      failed_with(error);
      return kNoFile;
    }
  }
  failed_with({ERROR_FILE_EXISTS});  // every name tried was taken
  return kNoFile;
}

std::string SystemOutputSteps::scratch_directory() const {
  SystemError error;
  return temporary_folder(error);
}

bool SystemOutputSteps::make_permanent(NewFile& file, const std::string& target, bool) {
  TemporaryLock lock;
  if (file.vanishes_on_close) {
    HANDLE handle = handle_of(file.handle);
    // Cleared first: a file renamed while still to be deleted would be
    // deleted under the output's name.
    if (!delete_on_close(handle, false)) return failed_with(last_system_error());
    file.vanishes_on_close = false;
    set_pending_temporary(file.name);
    SystemError error;
    const bool renamed = rename_by_handle(handle, target.substr(file_name_start(target)), error);
    // Closing reports nothing about the bytes written, and the file is in
    // place already.
    CloseHandle(handle);
    file.handle = kNoFile;
    if (!renamed) return failed_with(error);
  } else {
    const std::wstring from = windows_path(file.name), to = windows_path(target);
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      return failed_with(last_system_error());
    }
  }
  set_pending_temporary("");
  file.name.clear();
  return true;
}

// A file deleted on close may be gone already.
void SystemOutputSteps::remove(const std::string& name) {
  TemporaryLock lock;
  DeleteFileW(windows_path(name).c_str());
  if (name == pending_name) set_pending_temporary("");
}

bool SystemOutputSteps::write(FileHandle handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD count = 0;
    if (!WriteFile(handle_of(handle), data, transfer_size(size), &count, nullptr)) {
      return failed_with(last_system_error());
    }
    // A write of no bytes would make the loop spin for ever: it fails too,
    // though the system gave no error.
    if (count == 0) return failed_with({});
    data += count;
    size -= count;
  }
  return true;
}

std::ptrdiff_t SystemOutputSteps::read(FileHandle handle, std::uint64_t offset, char* buffer,
                                       std::size_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  if (!ReadFile(handle_of(handle), buffer, transfer_size(size), &count, &at)) {
    const SystemError error = last_system_error();
    if (error.code == ERROR_HANDLE_EOF) return 0;
    failed_with(error);
    return -1;
  }
  return static_cast<std::ptrdiff_t>(count);
}

bool SystemOutputSteps::truncate(FileHandle handle) {
  LARGE_INTEGER start{};
  return (SetFilePointerEx(handle_of(handle), start, nullptr, FILE_BEGIN) &&
          SetEndOfFile(handle_of(handle))) ||
         failed_with(last_system_error());
}

bool SystemOutputSteps::close(FileHandle handle) {
  return CloseHandle(handle_of(handle)) != 0 || failed_with(last_system_error());
}
