# Unity builds: the sources of a target compiled a few to a translation
# unit, grouped by tools/unitybuild/unity_groups.py so that no two files of a
# group declare or open names that clash. A source it cannot place is marked
# SKIP_UNITY_BUILD_INCLUSION where its target is made. Off (-DKX_UNITY=OFF)
# a change to one file recompiles that file alone.
option(KX_UNITY "Compile each target's sources a few to a translation unit" ON)
set(KX_UNITY_BATCH 8 CACHE STRING "Sources at most in one unity translation unit")
option(KX_PCH "Precompile the standard library's headers (and GoogleTest's for the tests)" ON)

# kx_unity_sources(TARGET source...)
#   Offers the target's C++ sources to the grouping run by kx_unity_groups().
function(kx_unity_sources name)
  if(NOT KX_UNITY)
    return()
  endif()
  foreach(source ${ARGN})
    if(source MATCHES "\\.cpp$")
      set_property(GLOBAL APPEND PROPERTY KX_UNITY_LIST "${name}\t${source}")
    endif()
  endforeach()
endfunction()

# kx_finish_targets()
#   Called once every target is made: the libraries reuse one precompiled
#   header of the standard headers most files include (well over half of a
#   library file's compile is reading them), the test programs and the
#   tests' support rungs that of the support library, and the unity groups
#   are made.
function(kx_finish_targets)
  if(KX_PCH)
    add_library(kx_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_precompile_headers(kx_pch PRIVATE <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib>
      <cstring> <deque> <functional> <map> <memory> <optional> <set> <string> <utility> <vector>)
    get_property(libraries GLOBAL PROPERTY KX_LIBRARIES)
    foreach(library ${libraries})
      if(library STREQUAL "kx_testsupport")
        continue()
      elseif(library MATCHES "^kx_testsupport_" AND NOT library STREQUAL "kx_testsupport_level" AND TARGET kx_testsupport)
        target_precompile_headers(${library} REUSE_FROM kx_testsupport)
      else()
        target_precompile_headers(${library} REUSE_FROM kx_pch)
      endif()
    endforeach()
  endif()
  get_property(programs GLOBAL PROPERTY KX_TEST_PROGRAMS)
  if(KX_PCH AND TARGET kx_testsupport)
    foreach(program ${programs})
      target_precompile_headers(${program} REUSE_FROM kx_testsupport)
    endforeach()
  endif()
  # A build for the optimised tests alone makes their programs and what they
  # link, not the data tools or the other support rungs.
  if(KX_OPTIMISED_TESTS_ONLY AND programs)
    add_custom_target(kx_optimised_tests)
    add_dependencies(kx_optimised_tests ${programs})
  endif()
  kx_unity_groups()
endfunction()

# kx_unity_groups()
#   Groups the offered sources and turns unity builds on for their targets.
function(kx_unity_groups)
  get_property(entries GLOBAL PROPERTY KX_UNITY_LIST)
  if(NOT KX_UNITY OR NOT entries)
    return()
  endif()
  set(list_file ${PROJECT_BINARY_DIR}/unity/sources.txt)
  set(groups_file ${PROJECT_BINARY_DIR}/unity/groups.txt)
  set(listing "")
  foreach(entry ${entries})
    string(REPLACE "\t" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 source)
    get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT skip)
      string(APPEND listing "${target}\t${source}\n")
    endif()
  endforeach()
  file(WRITE ${list_file} "${listing}")
  execute_process(COMMAND ${KX_PYTHON} -B ${PROJECT_SOURCE_DIR}/tools/unitybuild/unity_groups.py
      ${PROJECT_SOURCE_DIR} ${KX_UNITY_BATCH} ${list_file} ${groups_file}
    RESULT_VARIABLE grouped)
  if(NOT grouped EQUAL 0)
    message(FATAL_ERROR "Grouping the sources for the unity build failed")
  endif()
  file(STRINGS ${groups_file} lines)
  set(targets "")
  foreach(line ${lines})
    string(REPLACE "\t" ";" parts "${line}")
    list(GET parts 0 target)
    list(GET parts 1 source)
    list(GET parts 2 group)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "group${group}")
    list(APPEND targets ${target})
  endforeach()
  list(REMOVE_DUPLICATES targets)
  set_target_properties(${targets} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes an included source for a header and warns of every test
  # fixture in an anonymous namespace that a test derives from.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    foreach(target ${targets})
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endforeach()
  endif()
endfunction()

# kx_layer(NAME DIRS dir... [SUBDIRS sub...] [LINKS lib...] [PRIVATE_LINKS lib...])
#   One static library from every .cpp directly inside the given folders and
#   inside each named sub-folder of them (tests/ and bench/ sub-folders are
#   left out unless named). Sources are globbed, so a new file needs no edit
#   here; re-run cmake after adding one. A new sub-folder is named here and
#   ranked in tools/check-includes.py.
function(kx_layer name)
  cmake_parse_arguments(KX "" "" "DIRS;SUBDIRS;LINKS;PRIVATE_LINKS" ${ARGN})
  set(folders ${KX_DIRS})
  foreach(dir ${KX_DIRS})
    foreach(sub ${KX_SUBDIRS})
      list(APPEND folders ${dir}/${sub})
    endforeach()
  endforeach()
  set(sources "")
  foreach(dir ${folders})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    kx_unity_sources(${name} ${sources})
    set_property(GLOBAL APPEND PROPERTY KX_LIBRARIES ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${KX_LINKS} PRIVATE ${KX_PRIVATE_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${KX_LINKS})
  endif()
endfunction()

# kx_test_code(TARGET...)
#   Marks targets as the tests' own code (KX_TEST_CODE_OPTIONS).
function(kx_test_code)
  foreach(target ${ARGN})
    get_target_property(kind ${target} TYPE)
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
      target_compile_options(${target} PRIVATE ${KX_TEST_CODE_OPTIONS})
    endif()
  endforeach()
endfunction()

# kx_tests(NAME DIR dir [SUBDIRS sub...] LINKS lib... [TIMEOUT s] [SHARD_EACH] [GL driver] [HEAVY]
#          [CHAINS chain...])
#   One GoogleTest program NAME from every .cpp in dir/tests/ and in each
#   dir/<sub>/tests/ (a layer whose folders keep their tests beside them) (test files and
#   their helpers alike, each compiled once), so a change below relinks one
#   program per library rather than one per test file. CTest runs it in
#   shards, one for about every 25 tests, or every test by its own name when
#   KX_TEST_EACH is set (cmake/KxRegisterTests.cmake); both with the headless
#   environment and a timeout (TIMEOUT a test, 120 s unless given). SHARD_EACH
#   gives every test a CTest test of its own, NAME/Suite.Case (a program of
#   a few long tests), and those named in FIRST start before the others, so
#   that the longest is not left running alone at the end; GL names Mesa's
#   driver (llvmpipe unless given).
#   HEAVY marks a program whose tests each keep a processor busy for
#   minutes: each of its CTest tests takes a slot of the "heavy" resource,
#   of which ./test.sh offers half the jobs it runs, so that the others go
#   on beside them. CHAINS lists tests of a SHARD_EACH program played in
#   parts, "First>Second>...": each part goes on from what the one before
#   it left, and CTest runs it only after that one passed (a fixture).
#   OPTIMISED marks a program of whole behaviour, whose tests (those the
#   GoogleTest filter OPTIMISED_FILTER selects, when given) also run in the
#   optimised build: CTest labels them "optimised", and a build configured
#   with KX_OPTIMISED_TESTS_ONLY makes no other test program and runs each
#   of their tests as a CTest test of its own.
function(kx_tests name)
  if(NOT KX_TESTS)
    return()
  endif()
  cmake_parse_arguments(KX "SHARD_EACH;OPTIMISED;HEAVY" "DIR;TIMEOUT;GL;OPTIMISED_FILTER" "SUBDIRS;LINKS;FIRST;CHAINS" ${ARGN})
  if(KX_OPTIMISED_FILTER)
    set(KX_OPTIMISED ON)
  endif()
  if(KX_OPTIMISED_TESTS_ONLY AND NOT KX_OPTIMISED)
    return()
  endif()
  set(filter "")
  if(KX_OPTIMISED_TESTS_ONLY AND KX_OPTIMISED_FILTER)
    set(filter ${KX_OPTIMISED_FILTER})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${KX_DIR}/tests/*.cpp)
  foreach(sub ${KX_SUBDIRS})
    file(GLOB found CONFIGURE_DEPENDS ${KX_DIR}/${sub}/tests/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(NOT KX_TIMEOUT)
    set(KX_TIMEOUT 120)
  endif()
  # The shards are counted from the test macros when CMake runs, so the
  # count follows the program as it grows.
  # Under a filter only the tests whose suite and name it matches count
  # (its "*" and "?" patterns, ":" between them).
  string(REPLACE "." "\\." pattern "${filter}")
  string(REPLACE "*" ".*" pattern "${pattern}")
  string(REPLACE "?" "." pattern "${pattern}")
  string(REPLACE ":" "$|^" pattern "${pattern}")
  set(tests 0)
  set(built "")
  set(names "")
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH lines all)
    set(found "")
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+).*" "\\2.\\3" test "${line}")
      if(NOT filter OR test MATCHES "^${pattern}$")
        list(APPEND found ${test})
      endif()
    endforeach()
    list(LENGTH found count)
    # A parameterised test runs once for each value listed where its suite
    # is instantiated (the instantiation may run over several lines, its
    # values be braced lists). A program whose tests are CTest tests of
    # their own names each run (Prefix/Suite.Case/0, ...), so that a test
    # of a few long cases is as many CTest tests.
    file(READ ${source} text)
    set(space "[ \t\r\n]*")
    string(REGEX MATCHALL "INSTANTIATE_TEST_SUITE_P\\(${space}[A-Za-z0-9_]+,${space}[A-Za-z0-9_]+,${space}(::)?testing::Values\\([^)]*\\)"
      instances "${text}")
    foreach(instance ${instances})
      string(REGEX MATCH "\\(${space}([A-Za-z0-9_]+),${space}([A-Za-z0-9_]+),${space}(::)?testing::Values\\(([^)]*)\\)" parts "${instance}")
      set(prefix ${CMAKE_MATCH_1})
      set(suite ${CMAKE_MATCH_2})
      # The commas between the values alone: none inside a string or braces.
      string(REGEX REPLACE "\"[^\"]*\"" "s" values "${CMAKE_MATCH_4}")
      while(values MATCHES "{")
        string(REGEX REPLACE "{[^{}]*}" "v" values "${values}")
      endwhile()
      string(REGEX MATCHALL "," commas "${values}")
      list(LENGTH commas extra)
      set(each "")
      foreach(test ${found})
        if(test MATCHES "^${suite}\\.")
          math(EXPR count "${count} + ${extra}")
          foreach(value RANGE ${extra})
            list(APPEND each "${prefix}/${test}/${value}")
          endforeach()
        else()
          list(APPEND each ${test})
        endif()
      endforeach()
      set(found ${each})
    endforeach()
    list(APPEND names ${found})
    math(EXPR tests "${tests} + ${count}")
    # Under a filter only the files that hold its tests are built, and the
    # helpers beside them that hold none.
    if(NOT filter OR count GREATER 0 OR all EQUAL 0)
      list(APPEND built ${source})
    endif()
  endforeach()
  add_executable(${name} ${built})
  kx_unity_sources(${name} ${built})
  kx_test_code(${name})
  target_link_libraries(${name} PRIVATE ${KX_LINKS} kx_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(KX_SANITIZE)
    target_link_libraries(${name} PRIVATE kx_sanitizer_runtime)
  endif()
  set_property(GLOBAL APPEND PROPERTY KX_TEST_PROGRAMS ${name})
  math(EXPR shards "(${tests} + 24) / 25")
  set(named "")
  if(KX_SHARD_EACH OR KX_OPTIMISED_TESTS_ONLY)
    set(named "${names}")
  endif()
  if(shards LESS 1)
    set(shards 1)
  endif()
  if(NOT KX_GL)
    set(KX_GL llvmpipe)
  endif()
  # Mesa's llvmpipe by default: it draws a full frame in half the processor
  # time of softpipe. Its compiled code registers unwind tables, and a
  # program that asks the address checker to walk every allocation's stack
  # with the slow unwinder (fast_unwind_on_malloc=0) deadlocks there: the
  # unwinder allocates under its own lock, and that allocation unwinds again.
  # Such a program asks for softpipe (GL softpipe).
  # Every program draws on its own thread (LP_NUM_THREADS=0): with
  # llvmpipe's threads every block the address checker returns to the
  # system flushes the other processors' address caches, a tenth of a
  # program's processor time, and the suite runs as many tests as there
  # are processors, so the threads would only wait for each other. (The
  # long walk-throughs, which kept them to end in time, are played in
  # parts.)
  set(threads ";LP_NUM_THREADS=0")
  # Under llvmpipe the leak checker's walk of the threads' dynamic TLS has
  # crashed in its tracer (signal 11 on a block of a library the driver
  # loaded and let go during the run): its objects are found from the
  # stacks, registers and globals alone there.
  set(leaks "suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  if(KX_GL STREQUAL "llvmpipe")
    string(APPEND leaks ":use_tls=0")
  endif()
  # The address checker keeps the last 64 MB freed in quarantine (256 MB by
  # default) and ten frames of each block's allocation and release (30):
  # a tenth less processor time for the heavy programs, most of it the
  # page faults of a large quarantine, with a use after release still
  # caught for the blocks a test lets go of. The shadow of a large block
  # is cleared by writing it (clear_shadow_mmap_threshold) rather than by
  # mapping it afresh, which faulted it in again page by page at the next
  # block: a tenth fewer page faults, the same values in the shadow.
  set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;GALLIUM_DRIVER=${KX_GL};LIBGL_ALWAYS_SOFTWARE=1;MESA_SHADER_CACHE_DISABLE=true;KX_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp;ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64:malloc_context_size=10:clear_shadow_mmap_threshold=1073741824;LSAN_OPTIONS=${leaks};UBSAN_OPTIONS=print_stacktrace=1${threads}")
  # Tests are listed when CTest runs rather than after each link, so a build
  # that changed nothing runs nothing.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  string(CONCAT content
    "set(KX_PROGRAM \"$<TARGET_FILE:${name}>\")\n"
    "set(KX_NAME ${name})\n"
    "set(KX_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")\n"
    "set(KX_SHARDS ${shards})\n"
    "set(KX_TIMEOUT ${KX_TIMEOUT})\n"
    "set(KX_ENVIRONMENT \"${environment}\")\n"
    "set(KX_FILTER \"${filter}\")\n"
    "set(KX_NAMED \"${named}\")\n"
    "set(KX_FIRST \"${KX_FIRST}\")\n"
    "set(KX_HEAVY ${KX_HEAVY})\n"
    "set(KX_CHAINS \"${KX_CHAINS}\")\n"
    "set(KX_LABELS \"$<$<BOOL:${KX_OPTIMISED}>:optimised>\")\n"
    "include(\"${PROJECT_SOURCE_DIR}/cmake/KxRegisterTests.cmake\")\n")
  file(GENERATE OUTPUT ${script} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# kx_benchmark(NAME SOURCES src... LINKS lib...)
function(kx_benchmark name)
  if(NOT KX_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(KX "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${KX_SOURCES})
  target_link_libraries(${name} PRIVATE ${KX_LINKS} benchmark::benchmark)
endfunction()
