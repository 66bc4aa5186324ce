# 32-bit ARM Linux (hard float), with Debian's g++-arm-linux-gnueabihf; run
# under qemu-arm-static. It has no 128-bit integer, so the portable wide
# type does the exact arithmetic here.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TOOLCHAIN_TRIPLET arm-linux-gnueabihf)
set(QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
