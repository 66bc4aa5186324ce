# The folder of the configuration headers (bits/c++config.h) of the C++
# library's 32-bit x86 multilib, as `compiler` finds them with -m32: g++
# -m16 does not look there by itself. Empty when the compiler has none;
# `packages` then names the Debian packages that bring them for this
# compiler's version.
function(find_cxx_headers_32 compiler result packages)
  execute_process(
    COMMAND ${compiler} -m32 -x c++ -M -MG -include bits/c++config.h
            /dev/null
    OUTPUT_VARIABLE dependencies
    ERROR_QUIET)
  if(dependencies MATCHES "([^ \t\r\n\\\\]*)/bits/c\\+\\+config\\.h")
    set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
  execute_process(COMMAND ${compiler} -dumpversion
                  OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[0-9]+" major "${version}")
  set(${packages} "lib32stdc++-${major}-dev libc6-dev-i386" PARENT_SCOPE)
endfunction()
