# Run by CTest when it reads the build's test list, once per test program,
# with KX_PROGRAM, KX_NAME, KX_DIR, KX_SHARDS, KX_TIMEOUT, KX_ENVIRONMENT,
# KX_FILTER (a GoogleTest filter, or empty for every test), KX_NAMED (the
# tests of a program run one a CTest test), KX_FIRST, KX_HEAVY, KX_CHAINS
# and KX_LABELS set by kx_tests.
#
# A run of the whole suite registers each program as KX_SHARDS CTest tests
# (NAME/0, NAME/1, ...), each running its share of the program's tests in one
# process through GoogleTest's sharding: a test then costs what it does, not a
# process start and a new OpenGL driver load under the sanitizers.
# With KX_TEST_EACH set in the environment every test is registered by its own
# name instead, so `KX_TEST_EACH=1 ctest -R '^Suite\.Case$'` runs one test.
# What every CTest test of the program shares: a slot of the "heavy"
# resource for a heavy program (./test.sh's resource file says how many
# there are; without one CTest counts none).
set(shared "")
if(KX_HEAVY)
  set(shared RESOURCE_GROUPS "heavy:1")
endif()

# The fixture properties of a test played as a part of a chain (KX_CHAINS,
# "First>Second>..."): it needs the part before it, and the part after it
# needs it.
function(kx_chain_properties test out)
  set(properties "")
  foreach(chain IN LISTS KX_CHAINS)
    string(REPLACE ">" ";" parts "${chain}")
    list(FIND parts "${test}" at)
    if(at GREATER -1)
      list(LENGTH parts count)
      math(EXPR last "${count} - 1")
      if(at GREATER 0)
        math(EXPR before "${at} - 1")
        list(GET parts ${before} earlier)
        list(APPEND properties FIXTURES_REQUIRED "${earlier}")
      endif()
      if(at LESS last)
        list(APPEND properties FIXTURES_SETUP "${test}")
      endif()
    endif()
  endforeach()
  set(${out} "${properties}" PARENT_SCOPE)
endfunction()

if(DEFINED ENV{KX_TEST_EACH})
  if(NOT EXISTS "${KX_PROGRAM}")
    return()
  endif()
  set(only "")
  if(KX_FILTER)
    set(only "--gtest_filter=${KX_FILTER}")
  endif()
  execute_process(COMMAND "${KX_PROGRAM}" --gtest_list_tests ${only}
    WORKING_DIRECTORY "${KX_DIR}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    add_test(${KX_NAME}_listing "${KX_PROGRAM}" --gtest_list_tests)
    return()
  endif()
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line IN LISTS lines)
    # A comment gives a parameter's value; it is not part of the name.
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^ ")
      string(STRIP "${line}" case)
      set(test "${suite}${case}")
      if(test MATCHES "(^|\\.|/)DISABLED_")
        continue()
      endif()
      kx_chain_properties("${test}" chained)
      add_test("${test}" "${KX_PROGRAM}" "--gtest_filter=${test}")
      set_tests_properties("${test}" PROPERTIES WORKING_DIRECTORY "${KX_DIR}" TIMEOUT ${KX_TIMEOUT}
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ENVIRONMENT "${KX_ENVIRONMENT}" LABELS "${KX_LABELS}"
        ${shared} ${chained})
    else()
      string(STRIP "${line}" suite)
    endif()
  endforeach()
elseif(KX_NAMED)
  # A program of a few long tests: each test is a CTest test of its own,
  # those named in KX_FIRST started first (each run of a parameterised test
  # whose values kx_tests could count is named on its own; the others'
  # runs go together).
  foreach(test IN LISTS KX_NAMED)
    if(test MATCHES "(^|\\.)DISABLED_")
      continue()
    endif()
    set(cost ${KX_TIMEOUT})
    list(FIND KX_FIRST "${test}" first)
    if(first GREATER -1)
      math(EXPR cost "${KX_TIMEOUT} * 10")
    endif()
    kx_chain_properties("${test}" chained)
    add_test("${KX_NAME}/${test}" "${KX_PROGRAM}")
    set_tests_properties("${KX_NAME}/${test}" PROPERTIES WORKING_DIRECTORY "${KX_DIR}" TIMEOUT ${KX_TIMEOUT}
      COST ${cost} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
      FAIL_REGULAR_EXPRESSION "\\] 0 tests from 0 test suites ran"
      ENVIRONMENT "${KX_ENVIRONMENT};GTEST_FILTER=${test}:*/${test}/*" LABELS "${KX_LABELS}" ${shared} ${chained})
  endforeach()
else()
  if(KX_FILTER)
    list(APPEND KX_ENVIRONMENT "GTEST_FILTER=${KX_FILTER}")
  endif()
  math(EXPR last "${KX_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test("${KX_NAME}/${shard}" "${KX_PROGRAM}")
    # A shard runs many tests; its time limit is that of all of them.
    math(EXPR limit "${KX_TIMEOUT} * 5")
    # Before CTest has timed a run, the shards of the programs with the
    # longest tests (the playthrough's, the program's) start first, so that
    # none of them is left running alone at the end.
    set_tests_properties("${KX_NAME}/${shard}" PROPERTIES WORKING_DIRECTORY "${KX_DIR}" TIMEOUT ${limit}
      COST ${KX_TIMEOUT}
      ENVIRONMENT "${KX_ENVIRONMENT};GTEST_TOTAL_SHARDS=${KX_SHARDS};GTEST_SHARD_INDEX=${shard}" LABELS "${KX_LABELS}"
      ${shared})
  endforeach()
endif()
