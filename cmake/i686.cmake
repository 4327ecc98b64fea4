# The 32-bit programs target any i686 processor, so they are built without
# SSE2: they take the portable line and word searches. The 32-bit Windows
# program and the 32-bit Linux build, whose tests run those code paths, both
# include this file, so the two always make the same choice.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_FLAGS_INIT "-march=i686 -mtune=generic")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mtune=generic")
