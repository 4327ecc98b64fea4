#ifndef CHTCONV_PLATFORM_HANDLE_WIN32_H_
#define CHTCONV_PLATFORM_HANDLE_WIN32_H_

// What the Windows files of this folder share: their handles as HANDLEs,
// and the size of one read or write.

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Handles are kept as integers so that no header needs <windows.h>; this is
// where they turn back. NOLINTNEXTLINE(performance-no-int-to-ptr)
inline HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

inline std::intptr_t to_handle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// ReadFile and WriteFile take 32-bit counts.
inline constexpr DWORD kMaxTransfer = 1u << 30;

inline DWORD transfer_size(std::size_t size) {
  return size > kMaxTransfer ? kMaxTransfer : static_cast<DWORD>(size);
}

#endif  // CHTCONV_PLATFORM_HANDLE_WIN32_H_
