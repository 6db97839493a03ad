# Read by ctest (through a test program's TEST_INCLUDE_FILES entry) before it runs tests:
# registers the program's GoogleTest suites in groups of up to HZ_SUITES_PER_PROCESS (or, for
# a program whose cases each take seconds, of up to a number of cases), one test (one
# process) per group, named "<program>/<first suite>" and labelled with the
# program and every suite it runs (`ctest -L '^SuiteName$'` runs one suite's group). Soak
# suites (names ending in "Soak") are tests of their own with the label soak.
# Each test process loads what its tests share once (the OpenGL driver, the fixtures' resource
# samples and packs), which a process per suite paid again and again; groups keep enough
# processes for ctest -j to fill the cores.

# hz_add_suite_tests(EXECUTABLE LABEL SUITES_PER_PROCESS CASES_PER_PROCESS SHADER_PASSES)
# A group ends at SUITES_PER_PROCESS suites or, when CASES_PER_PROCESS is not 0, before the
# suite that would take it past that many cases (a suite with more runs alone). SHADER_PASSES
# is ON when Mesa's shader compiler optimises what the program's tests compile (below).
function(hz_add_suite_tests executable label per_process cases_per_process shader_passes)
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
  set(suites "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot, before an optional comment
    # ("Prefix/Suite.  # TypeParam = int"); case lines are indented.
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  [^ ]")
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()
  # Temporary files of the tests go to a folder of the build's own, so that two builds (or
  # two checkouts) running their tests at once never share one.
  get_filename_component(bin "${executable}" DIRECTORY)
  set(tmp "${bin}/tmp/")
  file(MAKE_DIRECTORY "${tmp}")
  # Mesa's software renderer draws on the calling thread: its worker threads would live to the
  # process's end, where the leak checker stops some thirty of them and now and then crashes
  # doing so on a loaded machine. Its shader cache, in a folder of the build's own rather than
  # the user's, keeps what it compiled: every test makes a device of its own and the test
  # processes draw with the same shaders, so the cache nearly halves the OpenGL tests' time.
  # Most tests draw tiny frames, where compiling the driver's code costs far more than running
  # it: its compiler skips the optimisation passes (GALLIVM_PERF=nopt), which halves the time
  # of the shader tests. The running program's tests (OPTIMISED_SHADERS) draw whole screens,
  # frame after frame, with shaders the cache mostly holds: there the shaders' own code took
  # an eighth of the CPU time, a quarter less with the passes (the cache keeps the code of
  # either setting apart). The cache's folder is the one HZ_MESA_SHADER_CACHE_DIR names as
  # the build is configured, else one of the build's own: scripts/test gives its two builds
  # one, so the release build's tests find every shader the sanitizer build's tests compiled
  # (the same GLSL on the same driver; the cache takes several processes at once).
  set(shader_cache "$ENV{HZ_MESA_SHADER_CACHE_DIR}")
  if(shader_cache STREQUAL "")
    set(shader_cache "${bin}/mesa-shader-cache")
  endif()
  set(environment "TEST_TMPDIR=${tmp};TMPDIR=${tmp};LP_NUM_THREADS=0"
                  "MESA_SHADER_CACHE_DIR=${shader_cache}")
  if(NOT shader_passes)
    list(APPEND environment "GALLIVM_PERF=nopt")
  endif()
  # The leak checker's record of the dynamic TLS blocks (of the libraries the OpenGL driver
  # loads) can go stale in a process that drew, and its tracer then crashes on it at exit
  # after every test has passed; without the record it still scans every thread's static TLS
  # and stack.
  # AddressSanitizer zeroes the shadow of a large region (a big block handed out, a thread's
  # stack) by mapping fresh pages over it, which the next poisoning of the region (the block
  # freed into the quarantine) faults in again page by page: with the maps' terrain arrays and
  # the sound's blocks, page faults took a quarter to a half of a program test's CPU time. Up
  # to 16 MB of shadow (regions of 128 MB) it writes the zeros in place: the same shadow bytes,
  # so every check and report is as before, at about a fifth fewer page faults.
  # Appended to what the caller gives (scripts/test's options).
  set(modification
      "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0:clear_shadow_mmap_threshold=16777216")
  # A suite whose name ends in "Soak" runs far beyond the default run's time budget: it is a
  # test of its own with the label soak, which scripts/test leaves out and scripts/bench runs.
  set(soaks "${suites}")
  list(FILTER soaks INCLUDE REGEX "Soak$")
  list(FILTER suites EXCLUDE REGEX "Soak$")
  foreach(soak IN LISTS soaks)
    add_test("${label}/${soak}" "${executable}" "--gtest_filter=${soak}.*")
    set_tests_properties("${label}/${soak}" PROPERTIES LABELS "${label};${soak};soak"
                         ENVIRONMENT "${environment}" ENVIRONMENT_MODIFICATION "${modification}")
  endforeach()
  # HZ_SUITE_GROUP_SCALE (read as ctest starts, 1 when unset) multiplies the suites a group
  # holds: fewer, larger groups, each process paying once what a process pays before its
  # first test (a sanitized program's start and exit, the OpenGL driver, the fixtures' shared
  # data). On many cores the default groups keep every core busy; scripts/test asks for larger
  # ones where the cores are few (whole in one process, the sanitized game_sim_tests took a
  # sixth less CPU time than in its 24 groups, game_ui_tests an eighth less). The groups of a
  # program counted by cases keep their size: their cases take seconds each, the processes'
  # own cost is lost in them, and their groups are the run's longest. A program that runs
  # each suite alone keeps doing so.
  set(scale "$ENV{HZ_SUITE_GROUP_SCALE}")
  if(NOT scale MATCHES "^[1-9][0-9]*$")
    set(scale 1)
  endif()
  if(per_process GREATER 1)
    math(EXPR per_process "${per_process} * ${scale}")
  endif()
  set(groups 0)
  set(group_0 "")
  set(cases 0)
  set(size 0)
  foreach(suite IN LISTS suites)
    math(EXPR with "${cases} + ${cases_${suite}}")
    if(size GREATER 0 AND (size EQUAL per_process OR
                           (cases_per_process GREATER 0 AND with GREATER cases_per_process)))
      math(EXPR groups "${groups} + 1")
      set(group_${groups} "")
      set(cases 0)
      set(size 0)
    endif()
    list(APPEND group_${groups} "${suite}")
    math(EXPR cases "${cases} + ${cases_${suite}}")
    math(EXPR size "${size} + 1")
    set(cases_of_${groups} ${cases})
  endforeach()
  if(size EQUAL 0)
    return()
  endif()
  foreach(index RANGE ${groups})
    set(group "${group_${index}}")
    list(GET group 0 first)
    list(JOIN group ".*:" filter)
    add_test("${label}/${first}" "${executable}" "--gtest_filter=${filter}.*")
    set_tests_properties("${label}/${first}" PROPERTIES LABELS "${label};${group}"
                         ENVIRONMENT "${environment}" ENVIRONMENT_MODIFICATION "${modification}")
    # Without the timings of an earlier run (a fresh checkout, as in CI) ctest starts the
    # tests in the order they were added, and the programs whose suites each take seconds
    # come last: one of them would end the run alone on one core. Their groups start first,
    # those with the most cases (a fair measure of their time) before the others.
    if(per_process EQUAL 1 OR cases_per_process GREATER 0)
      set_tests_properties("${label}/${first}" PROPERTIES COST ${cases_of_${index}})
    endif()
  endforeach()
endfunction()
