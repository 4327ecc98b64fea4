# 32-bit Windows console program.
include(${CMAKE_CURRENT_LIST_DIR}/i686.cmake)
set(CHTCONV_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
