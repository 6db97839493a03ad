# Read by ctest (through a test program's TEST_INCLUDE_FILES entry) before it runs tests:
# registers one test per GoogleTest suite of the program, named after the suite, which runs
# every case of the suite in one process. A process per suite rather than per case saves the
# sanitizers' start-up (about a third of a second a process) for most of the cases.

# hz_add_suite_tests(EXECUTABLE LABEL)
function(hz_add_suite_tests executable label)
  if(NOT EXISTS "${executable}")
    add_test("${label}_NOT_BUILT" "${executable}")
    return()
  endif()
  execute_process(COMMAND "${executable}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    # A program that cannot even list its tests shows up as one failing test.
    add_test("${label}_LIST_FAILED" "${executable}" --gtest_list_tests)
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot, before an optional comment
    # ("Prefix/Suite.  # TypeParam = int"); case lines are indented.
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      add_test("${suite}" "${executable}" "--gtest_filter=${suite}.*")
      set_tests_properties("${suite}" PROPERTIES LABELS "${label}")
    endif()
  endforeach()
endfunction()
