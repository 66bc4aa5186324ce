# Shared by the Linux cross toolchains: Debian's g++-<triplet> for
# TOOLCHAIN_TRIPLET, its libraries under /usr/<triplet>, and the program and
# its tests run by qemu's user-mode emulator, always named explicitly (binfmt
# is not set up everywhere). -L makes qemu find the target's loader and
# libraries for programs that are not linked statically.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TOOLCHAIN_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(QEMU_USER qemu-${QEMU_ARCH}-static)
if(QEMU_USER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_USER} -L /usr/${TOOLCHAIN_TRIPLET})
endif()
