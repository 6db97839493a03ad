# Build helpers shared by every module.
#
# A module is one static library made of every .cpp under the folders it names; a
# file whose name ends in _main.cpp is a program's entry and is left out. Modules link
# each other by name through $<TARGET_NAME_IF_EXISTS>, so a module that has no source
# yet simply drops out of the link line.

function(hz_collect_sources out)
  set(srcs)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(hz_link_modules target scope)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} ${scope} "$<TARGET_NAME_IF_EXISTS:${dep}>")
  endforeach()
endfunction()

# hz_module(NAME DIRS dir... [EXCLUDE regex...] [MODULES mod...] [LIBS lib...])
function(hz_module name)
  cmake_parse_arguments(M "" "" "DIRS;EXCLUDE;MODULES;LIBS" ${ARGN})
  hz_collect_sources(srcs ${M_DIRS})
  foreach(pattern IN LISTS M_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  hz_link_modules(${name} PUBLIC ${M_MODULES})
  if(M_LIBS)
    target_link_libraries(${name} PUBLIC ${M_LIBS})
  endif()
endfunction()

# hz_add_globbed_program(NAME SUFFIX DIRS MODULES)
# A program from every <dir>/**/*<SUFFIX>.cpp, linked with the modules; no target when
# no source exists.
function(hz_add_globbed_program name suffix dirs modules)
  set(srcs)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*${suffix}.cpp")
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    hz_link_modules(${name} PRIVATE ${modules})
  endif()
endfunction()

# hz_tests(NAME DIRS dir... MODULES mod... [LIBS lib...])
# One GoogleTest program per module from tests/<dir>/**/*_test.cpp; each test case is
# registered with CTest so that ctest -j runs them in parallel.
function(hz_tests name)
  cmake_parse_arguments(T "" "" "DIRS;MODULES;LIBS" ${ARGN})
  hz_add_globbed_program(${name} _test "${T_DIRS}" "${T_MODULES}")
  if(NOT TARGET ${name})
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # GoogleTest's headers are a large share of every test file's compile time.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${name})
endfunction()

# hz_bench(NAME DIRS dir... MODULES mod... [LIBS lib...])
# One Google Benchmark program per module from bench/<dir>/**/*_bench.cpp.
function(hz_bench name)
  cmake_parse_arguments(B "" "" "DIRS;MODULES;LIBS" ${ARGN})
  hz_add_globbed_program(${name} _bench "${B_DIRS}" "${B_MODULES}")
  if(NOT TARGET ${name})
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
endfunction()
