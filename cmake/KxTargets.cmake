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
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${KX_LINKS} PRIVATE ${KX_PRIVATE_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${KX_LINKS})
  endif()
endfunction()

# kx_tests(NAME DIR dir [SUBDIRS sub...] LINKS lib... [TIMEOUT s] [SHARD_EACH] [GL driver])
#   One GoogleTest program NAME from every .cpp in dir/tests/ and in each
#   dir/<sub>/tests/ (a layer whose folders keep their tests beside them) (test files and
#   their helpers alike, each compiled once), so a change below relinks one
#   program per library rather than one per test file. CTest runs it in
#   shards, one for about every 25 tests, or every test by its own name when
#   KX_TEST_EACH is set (cmake/KxRegisterTests.cmake); both with the headless
#   environment and a timeout (TIMEOUT a test, 120 s unless given). SHARD_EACH
#   gives every test a shard of its own (a program of a few long tests); GL
#   names Mesa's driver (softpipe unless given).
function(kx_tests name)
  if(NOT KX_TESTS)
    return()
  endif()
  cmake_parse_arguments(KX "SHARD_EACH" "DIR;TIMEOUT;GL" "SUBDIRS;LINKS" ${ARGN})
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
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${KX_LINKS} kx_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # The shards are counted from the test macros when CMake runs, so the
  # count follows the program as it grows.
  set(tests 0)
  foreach(source ${sources})
    file(STRINGS ${source} found REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH found count)
    math(EXPR tests "${tests} + ${count}")
  endforeach()
  math(EXPR shards "(${tests} + 24) / 25")
  if(KX_SHARD_EACH)
    set(shards ${tests})
  endif()
  if(shards LESS 1)
    set(shards 1)
  endif()
  if(NOT KX_GL)
    set(KX_GL softpipe)
  endif()
  # Mesa's softpipe rather than llvmpipe by default: llvmpipe's JIT registers
  # unwind tables under the unwinder's lock, and the sanitizer's slow unwinder
  # has deadlocked on that lock inside malloc. Programs that draw thousands of
  # frames (the playthrough, some twenty times faster on llvmpipe) ask for
  # llvmpipe; a hang there ends at the shard's time limit.
  set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;GALLIUM_DRIVER=${KX_GL};LIBGL_ALWAYS_SOFTWARE=1;MESA_SHADER_CACHE_DISABLE=true;KX_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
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
