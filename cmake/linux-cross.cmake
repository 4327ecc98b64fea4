# Cross-compiles a static Linux program with one of Debian's cross
# compilers, and runs it, the tests included, under qemu's user-mode
# emulator (Debian: qemu-user-static). Included by the per-architecture
# toolchain files, which set CHTCONV_LINUX_TRIPLE and CHTCONV_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CHTCONV_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CHTCONV_LINUX_TRIPLE}-g++)

# Static: the emulator then needs no libraries of the target's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Headers and libraries come from the target's tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${CHTCONV_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CHTCONV_QEMU_PROGRAM ${CHTCONV_QEMU} PATHS /usr/bin)
if(CHTCONV_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHTCONV_QEMU_PROGRAM})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHTCONV_QEMU})  # the tests fail naming it
endif()

# Every program of these builds links statically (above): the optimised
# program needs no link option of its own, and -static-pie would not go
# with -static.
set(CHTCONV_STATIC_LINK "" CACHE STRING "How the Linux Release program links (-static-pie, -static or empty)")
