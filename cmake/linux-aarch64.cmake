# 64-bit ARM Linux program (char is unsigned there, and there is no SSE2).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CHTCONV_LINUX_TRIPLE aarch64-linux-gnu)
set(CHTCONV_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
