# Build rules shared by every folder: one static library per folder, tests,
# benchmarks and fuzz targets found by globbing so adding a file needs no edit.

set(OZV_WARNINGS -Wall -Wextra)
# Floating point is behaviour: no contraction, no fast-math.
add_compile_options(-ffp-contract=off -fno-strict-aliasing)
# Source paths in assertion texts are relative to the tree.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

if(OZV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fsanitize=float-divide-by-zero
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fsanitize=float-divide-by-zero)
endif()
if(OZV_TSAN)
  if(OZV_SANITIZE)
    message(FATAL_ERROR "OZV_TSAN and OZV_SANITIZE exclude each other: use two build folders")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(OZV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ozv_library(<name> DIRS <dir>... [RECURSE] [DEPS <lib>...] [PUBLIC_DEPS <lib>...])
# Every .cpp/.c under the folders forms the library; the tree root is the
# include root, so code includes "core/src/api/apimem.h".
function(ozv_library name)
  cmake_parse_arguments(A "RECURSE" "" "DIRS;DEPS;PUBLIC_DEPS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    if(A_RECURSE)
      file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
    else()
      file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
    endif()
    list(APPEND srcs ${s})
  endforeach()
  foreach(x ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${x}")
  endforeach()
  if(NOT srcs)
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_PUBLIC_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OZV_WARNINGS})
  # Static libraries pass their link needs on to whoever links them.
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_PUBLIC_DEPS})
endfunction()

# ozv_test(<name> DIRS <dir>... LIBS <lib>... [ENV var=value...]): one
# GoogleTest program.
function(ozv_test name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS;EXCLUDE;ENV" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*_test.cpp)
    list(APPEND srcs ${s})
  endforeach()
  # A subsystem's tests under a shared tree belong to its own program.
  foreach(x ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${x}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/report_capture.cpp)
  target_compile_options(${name} PRIVATE ${OZV_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # Source paths in __FILE__ are relative; tests that read files of the
  # tree (content/) find it through this.
  target_compile_definitions(${name} PRIVATE OZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  set(props TIMEOUT 300)
  if(A_ENV)
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# ozv_bench(<area> LIBS <lib>...): bench/<area>_bench.cpp
function(ozv_bench area)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  add_executable(${area}_bench ${CMAKE_SOURCE_DIR}/bench/${area}_bench.cpp)
  target_compile_options(${area}_bench PRIVATE ${OZV_WARNINGS})
  target_include_directories(${area}_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${area}_bench PRIVATE ${A_LIBS} benchmark::benchmark)
  # Benchmarks that load the program's own content find content/ through this.
  target_compile_definitions(${area}_bench PRIVATE OZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(benches ${area}_bench)
endfunction()

# ozv_fuzz(<parser> LIBS <lib>...): fuzz/<parser>_fuzz.cpp, seeded from
# fuzz/corpus/<parser>/, run briefly as a test of the fuzz build.
function(ozv_fuzz parser)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  set(t ${parser}_fuzz)
  add_executable(${t} ${CMAKE_SOURCE_DIR}/fuzz/${t}.cpp)
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${t} PRIVATE ${A_LIBS})
  target_link_options(${t} PRIVATE -fsanitize=fuzzer)
  # Targets that read the program's definition files find content/ here.
  target_compile_definitions(${t} PRIVATE OZV_FUZZ_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${parser})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${parser})
  add_test(NAME fuzz.${parser}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                   $<TARGET_FILE:${t}> -max_total_time=${OZV_FUZZ_SECONDS}
                   -rss_limit_mb=2048 -timeout=10 ${work} ${corpus})
  set_tests_properties(fuzz.${parser} PROPERTIES TIMEOUT 600 LABELS fuzz)
  file(MAKE_DIRECTORY ${work})
  add_dependencies(fuzzers ${t})
endfunction()
