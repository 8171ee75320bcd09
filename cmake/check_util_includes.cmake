# The include check of the lowest layers: a file under src/util or src/rundata includes headers of
# util, rundata and platform only, never one of a layer above. The includes listed in `allowed`
# are the ones still to be moved down; an entry that no longer occurs is a fault too, so that the
# list only shrinks. Run as a test (tests/CMakeLists.txt):
#   cmake -DSRC=<project>/src -P cmake/check_util_includes.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SRC)
  message(FATAL_ERROR "check_util_includes: SRC (the src folder) is not set")
endif()

# "<file> includes <header>" for every include from above still to be moved down.
set(allowed
  "rundata/echo/echo_lines.cpp includes objects/object_setup.hpp"
  "rundata/echo/run_time_steering.cpp includes control/print_control.hpp"
  "rundata/echo/run_time_steering.cpp includes window/console/boxes.hpp"
  "rundata/echo/run_time_steering.cpp includes window/console/entry_boxes.hpp"
  "rundata/echo/run_time_steering.cpp includes window/console/graphics_state.hpp"
  "rundata/echo/run_time_steering.cpp includes window/console/keys.hpp"
  "rundata/echo/run_time_steering.cpp includes window/monitor/monitor_settings.hpp"
  "rundata/fieldfile/dump_control.cpp includes control/env/absent_hooks.hpp"
  "rundata/fieldfile/field_dump.cpp includes control/version.hpp"
  "rundata/fieldfile/field_dump.cpp includes finegrid/domain_tables.hpp"
  "rundata/fieldfile/field_dump.cpp includes multiblock/multiblock_data.hpp"
  "rundata/fieldfile/field_dump.cpp includes multiblock/sliding_block.hpp"
  "rundata/fieldfile/field_dump.cpp includes objects/moving_objects.hpp"
  "rundata/fieldfile/field_dump.cpp includes objects/object_dump.hpp"
  "rundata/fieldfile/grid_files.cpp includes bfc/geometry_access.hpp"
  "rundata/fieldfile/grid_files.cpp includes bfc/geometry_storage.hpp"
  "rundata/fieldfile/grid_files.cpp includes bfc/grid_planes.hpp"
  "rundata/fieldfile/grid_files.cpp includes control/main_program.hpp"
  "rundata/fieldfile/number_compression.cpp includes control/env/settings_ini.hpp"
  "rundata/fieldfile/restart_reader.cpp includes finegrid/domain_tables.hpp"
  "rundata/fieldfile/restart_reader.cpp includes objects/moving_objects.hpp"
  "rundata/fieldfile/restart_reader.cpp includes objects/object_dump.hpp"
  "rundata/fieldfile/slab_movers.cpp includes control/time_step_words.hpp"
  "rundata/input/convergence_controller.cpp includes solvers/solver_state.hpp"
  "rundata/input/material_properties.cpp includes props/materials_lookup.hpp"
  "rundata/input/material_properties.cpp includes props/property_block.hpp"
  "rundata/input/property_flags.cpp includes formula/named_data_readers.hpp"
  "rundata/input/property_flags.cpp includes props/property_startup.hpp"
)

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/util/*.cpp ${SRC}/util/*.hpp ${SRC}/rundata/*.cpp
     ${SRC}/rundata/*.hpp)
list(SORT files)
set(faults "")
set(found "")
foreach(file IN LISTS files)
  file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "^(util|rundata|platform)/" OR NOT header MATCHES "/")
      continue()
    endif()
    set(include "${file} includes ${header}")
    if(include IN_LIST allowed)
      list(APPEND found "${include}")
      continue()
    endif()
    list(APPEND faults "${include}, a header of a layer above util and rundata")
  endforeach()
endforeach()
foreach(include IN LISTS allowed)
  if(NOT include IN_LIST found)
    list(APPEND faults "'${include}' is allowed but no longer occurs: take it off the list")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "util and rundata include check failed:\n  ${text}")
endif()
message(STATUS "util and rundata include check passed")
