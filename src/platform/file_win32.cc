#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/file.h"
#include "platform/handle_win32.h"
#include "platform/system_error.h"
#include "platform/windows_path.h"

bool InputFile::open(const char* path) {
  close();
  error_ = {};
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory can't be opened, which
  // refuses it as an input. The wide path outlives the call, so that
  // nothing runs between the call and the reading of its error.
  const std::wstring wide_path = windows_path(path);
  handle_ = to_handle(CreateFileW(wide_path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (handle_ == -1) {
    error_ = last_system_error();
    return false;
  }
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
    const SystemError error = last_system_error();
    if (error.code == ERROR_BROKEN_PIPE) return 0;  // a pipe's writer has ended: its end
    error_ = error;
    return -1;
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
