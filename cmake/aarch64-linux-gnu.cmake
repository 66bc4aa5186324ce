# 64-bit ARM Linux, with Debian's g++-aarch64-linux-gnu; run under
# qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TOOLCHAIN_TRIPLET aarch64-linux-gnu)
set(QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
