# 32-bit x86 Linux, with Debian's g++-i686-linux-gnu; run under
# qemu-i386-static. Real arithmetic must be done in double, so SSE2 does it:
# the x87 unit would carry 64-bit significands (FLT_EVAL_METHOD 2).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_TRIPLET i686-linux-gnu)
set(QEMU_ARCH i386)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# qemu-i386 hangs in fork() in a dynamically linked program, and
# GoogleTest's death tests fork: the tests are linked statically too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
