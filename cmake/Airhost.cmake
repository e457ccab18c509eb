# Shared build rules: warnings, sanitizers, module libraries and test executables.

set(AIRHOST_WARNINGS -Wall -Wextra)

if(AIRHOST_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(AIRHOST_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A test program that reads objects a loaded module made as the module's own classes (a missile, a
# round, a piece of debris) does not hold those classes' type information, which stays in the module:
# its own code is built without the undefined-behaviour sanitizer's vptr check, which needs it. The
# modules keep the check.
function(airhost_test_reads_module_objects target)
  if(AIRHOST_SANITIZE AND NOT AIRHOST_SANITIZE STREQUAL "thread")
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# lld, when installed, links every program and module (scripts/deps installs it): the tree has some
# 250 programs, most of them test executables over large static libraries, and lld links them in
# a fraction of GNU ld's time. AIRHOST_LLD=OFF keeps the system's default linker.
option(AIRHOST_LLD "Link with lld when it is installed" ON)
if(AIRHOST_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld AIRHOST_HAVE_LLD)
  if(AIRHOST_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Every project target gets the warnings; third-party code is not built here.
function(airhost_target_defaults target)
  target_compile_options(${target} PRIVATE ${AIRHOST_WARNINGS})
endfunction()

# The standard headers that most library and module sources include, compiled once for all of them:
# without it a unity batch spends some 0.7 s of its 1.5-2.5 s of processor time reading them again.
# The object library compiles nothing of its own; it builds the header with a library's flags
# (position-independent, hidden symbols), which a module's flags equal.
set(AIRHOST_LIBRARY_PCH_SOURCE ${CMAKE_CURRENT_LIST_DIR}/library_pch.cpp)
function(airhost_library_pch)
  if(TARGET airhost_library_pch)
    return()
  endif()
  add_library(airhost_library_pch OBJECT ${AIRHOST_LIBRARY_PCH_SOURCE})
  airhost_target_defaults(airhost_library_pch)
  target_compile_options(airhost_library_pch PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden
                         $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  target_precompile_headers(airhost_library_pch PRIVATE <algorithm> <array> <cmath> <cstdint> <cstdio>
                            <cstdlib> <cstring> <functional> <map> <memory> <mutex> <set> <string>
                            <unordered_map> <vector>)
endfunction()

# The shared header for a library's or a module's sources; a source compiled with options of its own
# (another optimisation or instruction set: the rasterizer's loops) reads the headers itself, as a
# header built with other options cannot serve it.
function(airhost_use_library_pch target)
  airhost_library_pch()
  target_precompile_headers(${target} REUSE_FROM airhost_library_pch)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# A static library of the project (platform layer, support library, host core, shared code).
function(airhost_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # Compiled in batches of eight sources, one file each, as the test programs are (see airhost_test):
  # names local to a file must not clash with the others' in its batch.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  airhost_target_defaults(${name})
  # Static libraries end up inside modules: keep their symbols hidden there.
  target_compile_options(${name} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  airhost_use_library_pch(${name})
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  if(ARG_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# A deliverable module: <Name>.so without the lib prefix, in the given output folder
# (the game folder unless OUTPUT_DIR says otherwise). Only its extern "C" entry points are exported:
# the version script cmake/module_exports.map (or EXPORT_MAP for a library of another kind) keeps
# every other symbol local.
set(AIRHOST_MODULE_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/module_exports.map)
function(airhost_module name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;EXPORT_MAP" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  airhost_target_defaults(${name})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${AIRHOST_GAME_DIR})
    set_property(GLOBAL APPEND PROPERTY AIRHOST_GAME_MODULES ${name})
  endif()
  if(NOT ARG_EXPORT_MAP)
    set(ARG_EXPORT_MAP ${AIRHOST_MODULE_EXPORTS})
  endif()
  target_link_options(${name} PRIVATE -Wl,--version-script=${ARG_EXPORT_MAP})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORT_MAP})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  airhost_use_library_pch(${name})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
  # Every symbol resolved inside the module, but in a fuzzing build: clang's sanitizer and coverage
  # runtimes live in the program and a module finds them there when it is opened.
  if(NOT AIRHOST_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# Makes a target depend on every module of the game folder, also on those of folders added after
# the caller's (the list is complete once the top-level folder is processed).
function(airhost_depends_on_game_modules target)
  # The arguments of a deferred call are read when it runs: the target's name is written in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL airhost_add_game_module_dependencies ${target})")
endfunction()
function(airhost_add_game_module_dependencies target)
  get_property(modules GLOBAL PROPERTY AIRHOST_GAME_MODULES)
  if(modules)
    add_dependencies(${target} ${modules})
  endif()
endfunction()

# Test sources are compiled for debugging (-Og): they check results and call into the project's
# libraries and modules, which keep the build's optimisation, and -Og compiles them in a half to two
# thirds of the time -O2 takes. Results are the same: no option here changes how a floating-point
# expression is evaluated.
function(airhost_test_optimization target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# The test framework's header and the standard headers the tests use, compiled once for every test
# executable (the framework's header alone takes over a second in each test source). The program
# itself is never run; it exists so that the header is built with a test executable's own flags.
set(AIRHOST_TEST_PCH_SOURCE ${CMAKE_CURRENT_LIST_DIR}/test_pch_main.cpp)
function(airhost_test_pch)
  if(TARGET airhost_test_pch)
    return()
  endif()
  add_executable(airhost_test_pch ${AIRHOST_TEST_PCH_SOURCE})
  airhost_target_defaults(airhost_test_pch)
  airhost_test_optimization(airhost_test_pch)
  target_link_libraries(airhost_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(airhost_test_pch PRIVATE <gtest/gtest.h> <algorithm> <array> <cmath>
                            <cstdint> <cstring> <filesystem> <functional> <map> <memory> <string>
                            <vector>)
endfunction()

# Fixture sources that several test executables share, compiled once as test code (-Og, the shared
# precompiled header, position-independent as an executable's own code): an object library that the
# executables name among their LIBS. The fixture's compile definitions go on the library.
function(airhost_test_objects name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  airhost_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} GTest::gtest)
  airhost_test_optimization(${name})
  # The precompiled header is built as an executable's code (-fPIE); an object library would get
  # -fPIC, which the header refuses.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE -fPIE)
  airhost_test_pch()
  target_precompile_headers(${name} REUSE_FROM airhost_test_pch)
endfunction()

# A GoogleTest executable; its tests are listed when ctest runs (no extra work at build time).
# TEST_PROPERTIES are added to every test's properties (such as RUN_SERIAL TRUE). Each test may take
# AIRHOST_TEST_TIMEOUT seconds (300 unless the folder sets more: a time-out only catches a hang, and a
# machine busy with other work may run a long test several times slower).
function(airhost_test name)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SOURCES;LIBS;TEST_PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The sources are compiled in batches of eight, one file each: most of a test source's compile time
  # is the same for every file (the framework and project headers), and a batch pays it once. Names
  # local to a file must not clash with the others' in its batch.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  airhost_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  airhost_test_optimization(${name})
  airhost_test_pch()
  target_precompile_headers(${name} REUSE_FROM airhost_test_pch)
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT AIRHOST_TEST_TIMEOUT)
    set(AIRHOST_TEST_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
                       PROPERTIES TIMEOUT ${AIRHOST_TEST_TIMEOUT} ${ARG_TEST_PROPERTIES})
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/AirhostFuzz.cmake)
