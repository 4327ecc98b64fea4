# 32-bit Linux program, with the code paths of the 32-bit Windows program.
include(${CMAKE_CURRENT_LIST_DIR}/i686.cmake)
set(CHTCONV_LINUX_TRIPLE i686-linux-gnu)
set(CHTCONV_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
