# Helpers shared by every folder's CMakeLists.txt.
#
# braxo_library(<name> [DEPENDS <targets>...])
#   One library target per source folder: every *.cpp in the folder (not in sub-folders, which
#   are libraries of their own). The target is braxo_<name>; src/ is the include root, and
#   generated/ of the build tree holds the headers that CMake writes (the work array's size).
#   The solver's routines call each other across subsystems in both directions (every subsystem
#   reports through the message writers, and the end-of-run routines call back into many), so
#   the static libraries are linked as one group: see braxo_system_target().
function(braxo_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(braxo_${name} STATIC ${sources})
    target_include_directories(braxo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                    ${PROJECT_BINARY_DIR}/generated)
    target_compile_options(braxo_${name} PRIVATE ${BRAXO_COMMON_FLAGS})
    target_link_libraries(braxo_${name} PUBLIC ${ARG_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY BRAXO_LIBRARIES braxo_${name})
  else()
    add_library(braxo_${name} INTERFACE)
    target_include_directories(braxo_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src
                                                       ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(braxo_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# braxo_tests(<name> LIBS <targets>...)
#   One test executable per test folder: every *_test.cpp in it, run through CTest.
function(braxo_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_compile_options(test_${name} PRIVATE ${BRAXO_COMMON_FLAGS})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_link_options(test_${name} PRIVATE ${BRAXO_TOOL_LINK_FLAGS})
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}.")
endfunction()

# braxo_system: every static library of src/, linked as one group so that the order of
# libraries on the link line does not matter. The solver and the tests of the subsystems link it.
function(braxo_system_target)
  get_property(libs GLOBAL PROPERTY BRAXO_LIBRARIES)
  add_library(braxo_system INTERFACE)
  target_include_directories(braxo_system INTERFACE ${PROJECT_SOURCE_DIR}/src
                                                   ${PROJECT_BINARY_DIR}/generated)
  list(JOIN libs "," joined)
  target_link_libraries(braxo_system INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
endfunction()
