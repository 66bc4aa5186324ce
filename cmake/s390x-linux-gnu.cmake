# IBM Z Linux (64-bit, big-endian), with Debian's g++-s390x-linux-gnu; run
# under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TOOLCHAIN_TRIPLET s390x-linux-gnu)
set(QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
