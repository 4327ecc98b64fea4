# The 32-bit programs run on any i686 processor, so they are built for it
# (no SSE2) and tuned for today's. The 32-bit Windows program and the 32-bit
# Linux build, whose tests run its code, both include this file, so the two
# are always built alike.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_FLAGS_INIT "-march=i686 -mtune=generic")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mtune=generic")
