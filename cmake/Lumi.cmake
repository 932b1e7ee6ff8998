# Shared build helpers: warnings, tests, fuzz targets.

# Where tests find the real files made by other programs. A test skips what it cannot find.
set(LUMI_TESTDATA_DIR "${CMAKE_SOURCE_DIR}/../shared/testdata" CACHE PATH "Folder of the shared test files")

function(lumi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(LUMI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lumi_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l])
# A GoogleTest program in build/tests, registered with ctest test by test. Its main
# (cmake/test_main.cpp) makes Qt and SDL headless unless the environment says otherwise.
function(lumi_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp)
  lumi_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/test_support)
  target_compile_definitions(${name} PRIVATE
    LUMI_TESTDATA_DIR="${LUMI_TESTDATA_DIR}"
    LUMI_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LUMI_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_TEST_OUTPUT_DIRECTORY})
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# lumi_fuzzer(NAME SOURCES fuzz.cpp LIBS x CORPUS dir)
# With LUMI_FUZZ (clang) a libFuzzer program; otherwise the same target linked with a small
# main that replays files, and a ctest that replays the seed corpus, so every build keeps the
# targets compiling and the seeds passing.
function(lumi_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  lumi_warnings(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/fuzz_support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # scripts/run-fuzz-long finds each target's seed folder here.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds "${F_CORPUS}")
  if(LUMI_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
  endif()
  if(F_CORPUS AND NOT LUMI_FUZZ)
    add_test(NAME ${name}.seeds COMMAND ${name} ${F_CORPUS})
    set_tests_properties(${name}.seeds PROPERTIES LABELS fuzz-seeds)
  endif()
endfunction()
