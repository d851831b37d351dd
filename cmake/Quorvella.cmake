# Shared build rules: warnings, sanitizers, and the helpers every folder uses.

set(QV_WARNINGS -Wall -Wextra)
# QV_WERROR: warnings fail the build; the test command and CI turn it on.
option(QV_WERROR "Treat compiler warnings as errors" OFF)
if(QV_WERROR)
  list(APPEND QV_WARNINGS -Werror)
  # GCC 12 reports moves of a std::optional holding a std::vector as "may be used uninitialized"
  # after inlining (a false positive of its flow analysis), and some string concatenations as
  # overlapping copies of impossible sizes (-Wrestrict, another known false positive); both stay
  # warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND QV_WARNINGS -Wno-error=maybe-uninitialized -Wno-error=restrict)
  endif()
endif()

if(QV_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # GCC's flow analysis gives false "may be used uninitialized" warnings inside the standard library
  # once the sanitizers instrument it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
elseif(QV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # Asio's handler fences are not modelled by TSan; GCC warns about each one, in every file that
  # posts to an io_context.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
  add_link_options(-fsanitize=thread)
elseif(NOT QV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QV_SANITIZE must be empty, address or thread")
endif()
if(QV_FUZZ)
  # Libraries get coverage instrumentation; each fuzz target links the fuzzer's own main. Undefined
  # behaviour stops the run like a crash, so a fuzzer that finds it fails the test command.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The settings file the build installs beside the binaries; programs and tests read it at start-up.
set(QV_SETTINGS_FILE ${CMAKE_BINARY_DIR}/quorvella.settings)
configure_file(${CMAKE_SOURCE_DIR}/config/quorvella.settings ${QV_SETTINGS_FILE} COPYONLY)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# qv_library(<target> DEPS <libs...> [SOURCES <files...>] [EXCEPT <files...>] [ONLY]): a library
# from every .cpp in the current folder (not in subfolders) but the EXCEPT ones, or from the SOURCES
# alone with ONLY; the folder's parent is on the include path so headers read as "engine/core/x.h".
function(qv_library target)
  cmake_parse_arguments(ARG "ONLY" "" "DEPS;SOURCES;EXCEPT" ${ARGN})
  set(srcs "")
  if(NOT ARG_ONLY)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(file IN LISTS ARG_EXCEPT)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  list(APPEND srcs ${ARG_SOURCES})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${QV_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# qv_test(<target> DEPS <libs...> [THREADED] [JVM] [SOURCES ...]): a GoogleTest executable from
# every *_test.cpp in the current folder. THREADED tests also run in the ThreadSanitizer pass; the
# TSan build builds nothing else. JVM tests get the environment the embedded VM needs.
function(qv_test target)
  cmake_parse_arguments(ARG "THREADED;JVM" "" "DEPS;SOURCES;ENV" ${ARGN})
  if(QV_FUZZ)
    return()
  endif()
  if(QV_SANITIZE STREQUAL "thread" AND NOT ARG_THREADED)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${target} ${srcs} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(env "QUORVELLA_SETTINGS=${QV_SETTINGS_FILE}" ${ARG_ENV})
  if(ARG_JVM AND QV_SANITIZE STREQUAL "address")
    list(APPEND env "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(ARG_THREADED)
    set_tests_properties(${target} PROPERTIES LABELS threaded)
  endif()
endfunction()

# qv_fuzz(<target> SOURCE <file> DEPS <libs...>): a libFuzzer target, built only in the fuzz build.
function(qv_fuzz target)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  if(NOT QV_FUZZ)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCE})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all ${QV_WARNINGS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${target})
endfunction()

# qv_bench(<target> DEPS <libs...>): a Google Benchmark program from every .cpp in the folder.
function(qv_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
