# Linux on another processor, for the triplet CROSS_TRIPLET that the preset
# names (such as aarch64-linux-gnu): Debian's g++-<triplet>, its libraries
# under /usr/<triplet>, and the program and its tests run by qemu's
# user-mode emulator for that processor, always named explicitly (binfmt is
# not set up everywhere). -L makes qemu find the target's loader and
# libraries for programs that are not linked statically.
if(NOT CROSS_TRIPLET)
  message(FATAL_ERROR "CROSS_TRIPLET names the target, such as "
                      "aarch64-linux-gnu")
endif()
# The compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_TRIPLET)
string(REGEX MATCH "^[^-]+" processor ${CROSS_TRIPLET})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(qemu_processor ${processor})
if(processor STREQUAL "i686")
  set(qemu_processor i386)
  # Real arithmetic must be done in double, so SSE2 does it: the x87 unit
  # would carry 64-bit significands (FLT_EVAL_METHOD 2).
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
  # qemu-i386 hangs in fork() in a dynamically linked program, and
  # GoogleTest's death tests fork: the tests are linked statically too.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
find_program(QEMU_USER qemu-${qemu_processor}-static)
if(QEMU_USER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_USER} -L /usr/${CROSS_TRIPLET})
endif()
