# The folders of the pinned npm packages (tools/npm-packages.txt), where
# tools/npm-install puts them.
if(DEFINED ENV{XDG_CACHE_HOME})
  set(npm_cache $ENV{XDG_CACHE_HOME}/interval-halving-ci)
else()
  set(npm_cache $ENV{HOME}/.cache/interval-halving-ci)
endif()
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../tools/npm-packages.txt npm_pins
     REGEX "^[^#]")

# Sets `folder` to where the package `name` lies once installed, and
# `version` to its pinned version.
function(npm_package name folder version)
  foreach(pin ${npm_pins})
    string(REPLACE " " ";" fields "${pin}")
    list(GET fields 0 pin_name)
    list(GET fields 1 pin_version)
    if(pin_name STREQUAL name)
      set(${folder} ${npm_cache}/${name}-${pin_version}/node_modules/${name}
          PARENT_SCOPE)
      set(${version} ${pin_version} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${name} is not pinned in tools/npm-packages.txt")
endfunction()
