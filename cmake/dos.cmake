# Cross-compiles a real-mode .COM for DOS 3.3 or later on a 386 with
# Debian's own g++ (-m16: 32-bit code with operand-size prefixes, which a
# 386 runs in real mode) and binutils. No C library and no C++ run-time:
# the dos/ folder brings the little that the program needs, and dos/link.ld
# lays the image out in its one 64 KB segment.
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
# The compiler checks cannot link a program without the run-time below.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

include(${CMAKE_CURRENT_LIST_DIR}/cxx-headers-32.cmake)
find_cxx_headers_32(${CMAKE_CXX_COMPILER} headers_32 packages_32)
if(NOT headers_32)
  message(FATAL_ERROR "The DOS build needs the 32-bit C++ headers of "
                      "${CMAKE_CXX_COMPILER} (Debian: apt-get install "
                      "${packages_32})")
endif()
set(dos_flags
  "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pie"
  "-fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables"
  "-fno-unwind-tables -fno-threadsafe-statics -fcf-protection=none"
  "-mpreferred-stack-boundary=2 -ffunction-sections"
  "-fdata-sections -isystem ${headers_32}")
string(JOIN " " dos_flags ${dos_flags})
set(CMAKE_CXX_FLAGS_INIT "${dos_flags}")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
# Small over fast: the program must fit its one segment.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "")
set(CMAKE_EXECUTABLE_SUFFIX_CXX ".elf")

# The image is linked by ld itself, at 0x100 in its segment, and only what
# is reached is kept.
set(CMAKE_CXX_LINK_EXECUTABLE
  "ld -m elf_i386 -T ${CMAKE_CURRENT_LIST_DIR}/../dos/link.ld --gc-sections --no-warn-rwx-segments -Map <TARGET>.map <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
