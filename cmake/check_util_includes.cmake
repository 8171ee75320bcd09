# The include check of the lowest layer: a file under src/util includes headers of util, rundata
# and platform only, and from the layers above it only the stop channel and the text window that
# the message writers need. Run as a test (tests/CMakeLists.txt):
#   cmake -DSRC=<project>/src -P cmake/check_util_includes.cmake
cmake_minimum_required(VERSION 3.25)

set(ALLOWED_FROM_ABOVE
  "control/stop.hpp"
  "window/console/text_window.hpp"
  "window/console/text_words.hpp")

if(NOT SRC)
  message(FATAL_ERROR "check_util_includes: SRC (the src folder) is not set")
endif()
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/util/*.cpp ${SRC}/util/*.hpp)
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "^(util|rundata|platform)/" OR NOT header MATCHES "/")
      continue()
    endif()
    if(header IN_LIST ALLOWED_FROM_ABOVE)
      continue()
    endif()
    list(APPEND faults "${file} includes ${header}, a header of a layer above util")
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "util include check failed:\n  ${text}")
endif()
message(STATUS "util include check passed")
