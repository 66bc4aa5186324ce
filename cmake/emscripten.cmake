# The web build: emscripten's own toolchain file, from the folder where
# emscripten says it is installed.
find_program(EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${EM_CONFIG} EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# Its JavaScript optimizer, run at every link, needs acorn, which Debian
# installs where node does not look by itself: node is told where it is.
find_program(DPKG dpkg)
if(DPKG)
  execute_process(COMMAND ${DPKG} -L node-acorn OUTPUT_VARIABLE acorn_files
                  ERROR_QUIET)
  if(acorn_files MATCHES "([^\n]*)/acorn/package\\.json")
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
        NODE_PATH=${CMAKE_MATCH_1})
  endif()
endif()
