# The include check of the lowest layer: a file under src/util includes headers of util, rundata
# and platform only, and from the layers above it only the stop channel and the text window that
# the message writers need. Run as a test (tests/CMakeLists.txt):
#   cmake -DSRC=<project>/src -P cmake/check_util_includes.cmake
# UPWARD_STILL lists the includes from above that util has not shed yet, each as
# "<file under src> <header>"; the check fails on any other, and on an entry that is gone, so
# that the list only shrinks.

cmake_minimum_required(VERSION 3.25)

set(ALLOWED_FROM_ABOVE
  "control/stop.hpp"
  "window/console/text_window.hpp"
  "window/console/text_words.hpp")

set(UPWARD_STILL
  "util/access/patchwise_access.cpp objects/object_setup.hpp"
  "util/fieldfn/boundary_sources.cpp assembly/assembly_words.hpp"
  "util/fieldfn/boundary_sources.cpp finegrid/cut_cell_register.hpp"
  "util/fieldfn/cell_centre_velocities.cpp assembly/assembly_words.hpp"
  "util/fieldfn/cell_centre_velocities.cpp assembly/grid_directions.hpp"
  "util/fieldfn/cell_centre_velocities.cpp props/velocity_stores.hpp"
  "util/fieldfn/neighbour_functions.cpp gbfc/second_order_weights.hpp"
  "util/misc/field_sums.cpp gbfc/cell_volumes.hpp"
  "util/misc/field_sums.cpp props/phase_mass.hpp"
  "util/misc/vectors.cpp objects/facet_table.hpp"
  "util/slab/assembly_kernels.cpp assembly/assembly_words.hpp"
  "util/slab/gradients.cpp assembly/assembly_words.hpp"
  "util/slab/gradients.cpp bfc/geometry_access.hpp"
  "util/slab/tables.cpp apps/fan_curves.hpp"
)

if(NOT SRC)
  message(FATAL_ERROR "check_util_includes: SRC (the src folder) is not set")
endif()
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/util/*.cpp ${SRC}/util/*.hpp)
list(SORT files)
set(found "")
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
    list(APPEND found "${file} ${header}")
    if(NOT "${file} ${header}" IN_LIST UPWARD_STILL)
      list(APPEND faults "${file} includes ${header}, a header of a layer above util")
    endif()
  endforeach()
endforeach()
foreach(entry IN LISTS UPWARD_STILL)
  if(NOT entry IN_LIST found)
    list(APPEND faults "${entry}: no longer included; take it off UPWARD_STILL")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "util include check failed:\n  ${text}")
endif()
list(LENGTH found n)
message(STATUS "util include check passed (${n} includes from above still to be moved down)")
