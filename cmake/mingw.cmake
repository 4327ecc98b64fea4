# Cross-compiles a Windows console program with Debian's mingw-w64.
# Included by the per-architecture toolchain files, which set
# CHTCONV_MINGW_TRIPLE.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${CHTCONV_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CHTCONV_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${CHTCONV_MINGW_TRIPLE}-windres)

# Headers and libraries come from the target's tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${CHTCONV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
