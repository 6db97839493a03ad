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
  if(NOT HZ_TEST_CODE_DIR)
    hz_use_std_pch(${name})
  endif()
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

# Test programs and fixture builders are mostly set-up code and assertions: the library code
# they exercise is compiled with the build's own flags, while their own code is compiled
# without optimisation, which saves about a third of its compile time (test code is two
# thirds of the release build). The library's own calls are optimised and mostly inlined
# where they are made, so the release tests still run the optimised library.
#
# The test code is compiled alike in both builds: neither the build type's flags nor the
# sanitizers, no debug information (a failing assertion names its file and line itself).
# So the release build's test objects are the sanitizer build's, and the compiler cache
# hands them over instead of compiling the test code twice. The library code the tests
# exercise keeps every check in the sanitizer build: its runtime still guards every
# allocation and every library access, and a stray pointer in test code still stops on
# the fault.
# When the build's compiler is g++, clang++ compiles the test code (HZ_TEST_CODE_CLANG, see
# the top-level CMakeLists.txt).
function(hz_test_compile_options out)
  set(options ${HZ_BASE_COMPILE_OPTIONS})
  if(NOT HZ_TEST_CODE_CLANG)
    list(APPEND options ${HZ_COMPILER_ONLY_OPTIONS})
  endif()
  set(${out} ${options} -O0 -g0 PARENT_SCOPE)
endfunction()

# Called at the top of a folder's CMakeLists.txt, it applies to every target of the folder.
macro(hz_test_code_flags)
  set(HZ_TEST_CODE_DIR ON)
  hz_test_compile_options(hz_test_options)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${hz_test_options}")
  if(HZ_TEST_CODE_CLANG)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/test-compiler-launcher"
        "${CMAKE_CXX_COMPILER}" "${HZ_CLANGXX}" ${HZ_BUILD_CXX_LAUNCHER})
  endif()
  foreach(lang C CXX)
    foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
      set(CMAKE_${lang}_FLAGS_${config} "")
    endforeach()
  endforeach()
endmacro()

# The libraries' precompiled standard headers (cmake/std-headers.h), which every library of
# a build shares when g++ compiles it: parsing them is some 0.4 s of every unity batch, about
# a twentieth of the libraries' compile time in either build (the game's own headers on top
# gained nothing measurable). The header is precompiled from inside its folder under a name
# relative to it, so the precompiled file names no folder of the checkout and the compiler
# cache may hand it to another checkout; the objects that use it are keyed on its content.
# It takes the libraries' options and _REENTRANT (which SDL's users define, a no-op for
# glibc: the macros must be alike). A source or target compiled with options that change
# the headers (a sanitizer left out, wx's _FILE_OFFSET_BITS) would not use it and get a
# warning under -Winvalid-pch: such sources add -Wno-invalid-pch and parse the headers,
# such targets set HZ_NO_STD_PCH (which passes to the targets that link them).
function(hz_std_pch_target)
  if(TARGET hz_std_pch)
    return()
  endif()
  # g++ names neither the header nor the precompiled file among an object's dependencies:
  # the header's name carries its content's hash, so an object that used another list of
  # headers has another command and is compiled again.
  set(list "${PROJECT_SOURCE_DIR}/cmake/std-headers.h")
  file(SHA1 "${list}" hash)
  string(SUBSTRING "${hash}" 0 12 hash)
  set(dir "${PROJECT_BINARY_DIR}/std-pch")
  set(header "std-${hash}.h")
  configure_file("${list}" "${dir}/${header}" COPYONLY)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  get_directory_property(options DIRECTORY "${PROJECT_SOURCE_DIR}" COMPILE_OPTIONS)
  add_custom_command(
    OUTPUT "${dir}/${header}.gch"
    COMMAND ${HZ_BUILD_CXX_LAUNCHER} "${CMAKE_CXX_COMPILER}" ${flags} ${options}
            ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} -D_REENTRANT -x c++-header "${header}"
            -o "${header}.gch"
    WORKING_DIRECTORY "${dir}"
    DEPENDS "${dir}/${header}" "${CMAKE_CXX_COMPILER}"
    COMMENT "Precompiling the libraries' standard headers"
    VERBATIM)
  add_custom_target(hz_std_pch DEPENDS "${dir}/${header}.gch")
  set_target_properties(hz_std_pch PROPERTIES HZ_PCH_HEADER "${dir}/${header}")
endfunction()

# The library NAME compiles with the precompiled standard headers (g++ only).
function(hz_use_std_pch name)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  hz_std_pch_target()
  get_target_property(header hz_std_pch HZ_PCH_HEADER)
  add_dependencies(${name} hz_std_pch)
  set(enabled "$<NOT:$<BOOL:$<TARGET_PROPERTY:HZ_NO_STD_PCH>>>")
  target_compile_definitions(${name} PRIVATE "$<${enabled}:_REENTRANT>")
  target_compile_options(${name} PRIVATE "$<${enabled}:-Winvalid-pch;-include;${header}>")
endfunction()

# The test programs' precompiled GoogleTest header, which every test program shares: the
# headers are a large share of every test file's compile time. SDL's compile flags define
# _REENTRANT (a no-op for glibc); a shared precompiled header needs the same macros in every
# test program, so all of them and the header get it.
#
# When clang compiles the test code, the header is the system's gmock/gmock.h itself (it
# includes gtest's), precompiled by cmake/precompile-test-header so that it names no file of
# the checkout: the objects that use it pass between the two builds and between checkouts
# through the compiler cache, and none of them refers to a file of another checkout. It is
# made anew in each build (a second of one core). The templates the headers use are
# instantiated once in the header instead of in every batch: a few per cent of the test
# code's compile time.
# With g++ it is CMake's precompiled header of one target that every program reuses.
function(hz_test_pch_target)
  if(TARGET hz_test_pch)
    return()
  endif()
  if(HZ_TEST_CODE_CLANG OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(compiler "${CMAKE_CXX_COMPILER}")
    if(HZ_TEST_CODE_CLANG)
      set(compiler "${HZ_CLANGXX}")
    endif()
    get_target_property(gtest_dirs GTest::gtest INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(gmock_dirs GTest::gmock INTERFACE_INCLUDE_DIRECTORIES)
    find_file(HZ_GMOCK_HEADER gmock/gmock.h HINTS ${gmock_dirs} REQUIRED)
    hz_test_compile_options(options)
    separate_arguments(user_flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
    set(flags ${user_flags} ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} ${options} -D_REENTRANT)
    # What GoogleTest's targets give their users (GTEST_HAS_PTHREAD).
    foreach(dep GTest::gtest GTest::gmock)
      get_target_property(definitions ${dep} INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(dep_options ${dep} INTERFACE_COMPILE_OPTIONS)
      list(TRANSFORM definitions PREPEND "-D")
      foreach(flag IN LISTS definitions dep_options)
        if(NOT flag MATCHES "NOTFOUND$")
          list(APPEND flags "${flag}")
        endif()
      endforeach()
    endforeach()
    foreach(dir IN LISTS gtest_dirs gmock_dirs)
      if(dir AND NOT dir IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        list(APPEND flags -isystem "${dir}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES flags)
    set(pch "${PROJECT_BINARY_DIR}/tests/hz_test_gmock.pch")
    add_custom_command(
      OUTPUT "${pch}"
      COMMAND "${PROJECT_SOURCE_DIR}/cmake/precompile-test-header" "${pch}" "${compiler}"
              ${flags} -Xclang -fno-pch-timestamp -fpch-instantiate-templates
              -x c++-header "${HZ_GMOCK_HEADER}" -MD -MT "${pch}" -MF "${pch}.d"
      DEPFILE "${pch}.d"
      DEPENDS "${HZ_GMOCK_HEADER}" "${PROJECT_SOURCE_DIR}/cmake/precompile-test-header"
      COMMENT "Precompiling the test programs' GoogleTest header"
      VERBATIM)
    add_custom_target(hz_test_pch DEPENDS "${pch}")
    set_target_properties(hz_test_pch PROPERTIES HZ_PCH_FILE "${pch}")
  else()
    set(anchor "${PROJECT_BINARY_DIR}/hz_test_pch.cpp")
    if(NOT EXISTS "${anchor}")
      file(WRITE "${anchor}" "// Anchor of the test programs' precompiled headers.\n")
    endif()
    add_library(hz_test_pch OBJECT "${anchor}")
    target_link_libraries(hz_test_pch PRIVATE GTest::gmock GTest::gtest)
    target_precompile_headers(hz_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    target_compile_definitions(hz_test_pch PUBLIC _REENTRANT)
  endif()
endfunction()

# The test program NAME compiles with the shared precompiled header, unless its
# DISABLE_PRECOMPILE_HEADERS property is set.
function(hz_use_test_pch name)
  hz_test_pch_target()
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  get_target_property(pch hz_test_pch HZ_PCH_FILE)
  if(pch)
    add_dependencies(${name} hz_test_pch)
    # The header is a dependency of every object that uses it (-module-file-deps puts it in
    # the object's dependency file).
    set(enabled "$<NOT:$<BOOL:$<TARGET_PROPERTY:DISABLE_PRECOMPILE_HEADERS>>>")
    target_compile_options(${name} PRIVATE
                           "$<${enabled}:-include-pch;${pch};-Xclang;-module-file-deps>")
  else()
    target_precompile_headers(${name} REUSE_FROM hz_test_pch)
  endif()
endfunction()

# The test program's unity batch size: its sources in as few batches of at most
# HZ_TEST_UNITY_BATCH as hold them, the batches of even size.
function(hz_even_test_unity_batches name)
  get_target_property(sources ${name} SOURCES)
  list(LENGTH sources count)
  math(EXPR batches "(${count} + ${HZ_TEST_UNITY_BATCH} - 1) / ${HZ_TEST_UNITY_BATCH}")
  math(EXPR batch "(${count} + ${batches} - 1) / ${batches}")
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${batch})
endfunction()

# hz_tests(NAME DIRS dir... MODULES mod... [LIBS lib...] [SUITES_PER_PROCESS n]
#          [CASES_PER_PROCESS n] [OPTIMISED_SHADERS])
# One GoogleTest program per module from tests/<dir>/**/*_test.cpp; its suites are
# registered with CTest in groups so that ctest -j runs them in parallel. Programs whose
# cases each take seconds (they start programs or replay corpora) run groups of a few dozen
# cases (CASES_PER_PROCESS) or one suite a process, so that no group becomes the run's long
# pole. OPTIMISED_SHADERS: the program's tests draw many frames with few shaders, and Mesa's
# shader compiler runs its optimisation passes for them (cmake/hz_suite_tests.cmake).
function(hz_tests name)
  cmake_parse_arguments(T "OPTIMISED_SHADERS" "SUITES_PER_PROCESS;CASES_PER_PROCESS"
                        "DIRS;MODULES;LIBS" ${ARGN})
  if(T_CASES_PER_PROCESS AND NOT T_SUITES_PER_PROCESS)
    set(T_SUITES_PER_PROCESS 0)
  elseif(NOT T_SUITES_PER_PROCESS)
    set(T_SUITES_PER_PROCESS ${HZ_SUITES_PER_PROCESS})
  endif()
  if(NOT T_CASES_PER_PROCESS)
    set(T_CASES_PER_PROCESS 0)
  endif()
  hz_add_globbed_program(${name} _test "${T_DIRS}" "${T_MODULES}")
  if(NOT TARGET ${name})
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  hz_use_test_pch(${name})
  # Test files share most of their headers (the fixtures, the record headers), which a
  # batch parses once: batches larger than the library's save much of their compile time
  # (HZ_TEST_UNITY_BATCH, measured in the top-level CMakeLists.txt).
  # The program's files are shared evenly among as few batches as that size allows, so that
  # no batch of a large program (a long pole of a cold build on two cores) is larger than
  # needed beside a small remainder. Counted once the folder is read: a caller may still
  # take sources out.
  # (A deferred call reads its arguments when it runs: the name is put in its text now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL hz_even_test_unity_batches [[${name}]])")
  set(shader_passes OFF)
  if(T_OPTIMISED_SHADERS)
    set(shader_passes ON)
  endif()
  # CTest runs the program's GoogleTest suites in groups, one process per group
  # (cmake/hz_suite_tests.cmake), listing the suites when the tests start.
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  file(GENERATE OUTPUT "${suites_file}" CONTENT
       "include(\"${PROJECT_SOURCE_DIR}/cmake/hz_suite_tests.cmake\")
hz_add_suite_tests(\"$<TARGET_FILE:${name}>\" \"${name}\" ${T_SUITES_PER_PROCESS} ${T_CASES_PER_PROCESS} ${shader_passes})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${suites_file}")
endfunction()

# hz_bench(NAME DIRS dir... MODULES mod... [LIBS lib...])
# One Google Benchmark program per module from bench/<dir>/**/*_bench.cpp, with the main of
# bench/support (it drops each benchmark's fixtures when the benchmark ends).
# A program that measures the game's speed links test code and fixture builders, which are
# compiled at -O0 (hz_test_compile_options): the inline and template functions that they and
# the libraries both emit (the standard containers over the game's allocators, say) are kept
# once in the program, from the first object the linker loads, and a fixture's object loaded
# first would hand the libraries its unoptimised copies. The libraries measured, and the game
# libraries below them, are loaded whole ahead of every other object, so that the program runs
# the code the game runs.
function(hz_link_library_code_first target)
  set(chain game_app game_ui game_sim game_core)
  set(libs)
  foreach(lib IN LISTS ARGN)
    list(FIND chain ${lib} at)
    if(at EQUAL -1)
      list(APPEND libs ${lib})
    else()
      list(SUBLIST chain ${at} -1 below)
      list(APPEND libs ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libs)
  set(files)
  foreach(lib IN LISTS libs)
    if(TARGET ${lib})
      list(APPEND files "$<TARGET_FILE:${lib}>")
    endif()
  endforeach()
  if(files)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files}
                        "LINKER:--no-whole-archive")
  endif()
endfunction()

function(hz_bench name)
  cmake_parse_arguments(B "" "" "DIRS;MODULES;LIBS" ${ARGN})
  hz_add_globbed_program(${name} _bench "${B_DIRS}" "${B_MODULES}")
  if(NOT TARGET ${name})
    return()
  endif()
  set(measured ${B_MODULES})
  list(FILTER measured EXCLUDE REGEX "^fixtures_")
  hz_link_library_code_first(${name} ${measured})
  target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench/support/bench_main.cpp")
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  # Every benchmark of the program once, as briefly as each allows: a soak test that fails on a
  # crash or on a benchmark's error (the program's exit status).
  add_test(NAME ${name}.EveryBenchmarkOnce COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name}.EveryBenchmarkOnce PROPERTIES LABELS soak TIMEOUT 3600)
endfunction()
