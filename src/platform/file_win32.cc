#include <windows.h>

#include "platform/file.h"
#include "platform/windows_path.h"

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

}  // namespace

bool InputFile::open(const char* path) {
  close();
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory can't be opened, which
  // refuses it as an input.
  handle_ = to_handle(CreateFileW(windows_path(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  return handle_ != -1;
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
  close();
  handle_ = to_handle(CreateFileW(windows_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return handle_ != -1;
}

bool OutputFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    DWORD count = 0;
    if (!WriteFile(handle_of(handle_), data, transfer_size(size), &count, nullptr) ||
        count == 0) {
      return false;
    }
    data += count;
    size -= count;
  }
  return true;
}

bool OutputFile::close() {
  if (handle_ == -1) return true;
  bool closed = CloseHandle(handle_of(handle_)) != 0;
  handle_ = -1;
  return closed;
}

bool remove_file(const char* path) { return DeleteFileW(windows_path(path).c_str()) != 0; }
