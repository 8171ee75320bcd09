# Helpers shared by every folder's CMakeLists.txt.
#
# braxo_library(<name> [DEPENDS <targets>...])
#   One library target per source folder: every *.cpp in the folder (not in sub-folders, which
#   are libraries of their own). The target is braxo_<name>; src/ is the include root, and
#   generated/ of the build tree holds the headers that CMake writes (the work array's size).
#   The solver's routines call each other across subsystems in both directions (every subsystem
#   reports through the message writers, and the end-of-run routines call back into many), so
#   the static libraries are linked as one group: see braxo_system_target().
#   A file named *_registration.cpp is no part of the library: it registers routines of its
#   subsystem with a lower layer (the graphics steps of the text window, the stores the field
#   dump carries) when the program loads. Nothing calls into such a file, so a static library
#   would leave it out; it is compiled on its own and every program that links braxo_system
#   links it.
function(braxo_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB registrations CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_registration.cpp)
  if(registrations)
    list(REMOVE_ITEM sources ${registrations})
    add_library(braxo_${name}_registration OBJECT ${registrations})
    target_include_directories(braxo_${name}_registration PRIVATE ${PROJECT_SOURCE_DIR}/src
                                                                  ${PROJECT_BINARY_DIR}/generated)
    target_compile_options(braxo_${name}_registration PRIVATE ${BRAXO_COMMON_FLAGS})
    set_property(GLOBAL APPEND PROPERTY BRAXO_REGISTRATIONS braxo_${name}_registration)
  endif()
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
  target_compile_options(test_${name} PRIVATE ${BRAXO_TEST_FLAGS} ${BRAXO_PRECOMPILED_TEST_FLAGS})
  # The headers the case kit compiles once (tests/support) serve where the macros they were
  # compiled with are the same: every test program has the kit's definitions.
  target_compile_definitions(test_${name} PRIVATE ${BRAXO_TEST_TREE_DEFINITIONS})
  target_precompile_headers(test_${name} REUSE_FROM braxo_test_support)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_link_options(test_${name} PRIVATE ${BRAXO_TOOL_LINK_FLAGS})
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}.")
endfunction()

# braxo_system: every static library of src/, linked as one group so that the order of
# libraries on the link line does not matter, and every registration file. The solver and the
# tests of the subsystems link it.
function(braxo_system_target)
  get_property(libs GLOBAL PROPERTY BRAXO_LIBRARIES)
  get_property(registrations GLOBAL PROPERTY BRAXO_REGISTRATIONS)
  add_library(braxo_system INTERFACE)
  target_include_directories(braxo_system INTERFACE ${PROJECT_SOURCE_DIR}/src
                                                   ${PROJECT_BINARY_DIR}/generated)
  foreach(registration IN LISTS registrations)
    target_link_libraries(braxo_system INTERFACE $<TARGET_OBJECTS:${registration}>)
  endforeach()
  list(JOIN libs "," joined)
  target_link_libraries(braxo_system INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  if(registrations)
    add_dependencies(braxo_system ${registrations})
  endif()
endfunction()

# braxo_layer_link_check(<name> <libraries>...)
#   A program that links every object of the named libraries and nothing else. The lowest
#   layers (platform; util and rundata, which use each other) name what they use in the DEPENDS of
#   their braxo_library(); a call from one of them into a layer above has no definition here, so
#   the build stops at this link instead of the layering eroding unseen.
function(braxo_layer_link_check name)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/cmake/layer_link_check.cpp)
  # The archives are named as files, not as targets, so that the DEPENDS they declare are not
  # linked: each must find what it uses among the others named here.
  set(archives "")
  foreach(library IN LISTS ARGN)
    list(APPEND archives $<TARGET_FILE:${library}>)
  endforeach()
  add_dependencies(${name} ${ARGN})
  target_link_options(${name} PRIVATE ${BRAXO_TOOL_LINK_FLAGS} LINKER:--whole-archive ${archives}
                                      LINKER:--no-whole-archive)
endfunction()
