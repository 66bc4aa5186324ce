# The folder of the configuration headers (bits/c++config.h) of the C++
# library's 32-bit x86 multilib, as `compiler` finds them with -m32: g++
# -m16 does not look there by itself. Empty when the compiler has none.
function(find_cxx_headers_32 compiler result)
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
endfunction()
