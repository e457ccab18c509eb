# Fuzz targets (fuzz/README.md). AIRHOST_FUZZ=ON (clang; scripts/fuzz sets it up) builds the tree
# with the fuzzer's coverage and the address and undefined-behaviour sanitizers, and each target as
# a libFuzzer program (all of them: the target fuzz_targets). Every other build makes each target a
# replay runner "<name>_replay" that ctest runs ("fuzz.<name>") over the target's seeds and the
# inputs saved in fuzz/regressions/<name>/.
option(AIRHOST_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
set(AIRHOST_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR}/../fuzz)
get_filename_component(AIRHOST_FUZZ_DIR ${AIRHOST_FUZZ_DIR} ABSOLUTE)

if(AIRHOST_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "AIRHOST_FUZZ needs clang: configure with CC=clang CXX=clang++ (scripts/fuzz does)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
endif()

# airhost_fuzz_target(<name> SOURCES <source>... LIBS <library>... [DEPENDS <target>...])
# The source defines LLVMFuzzerTestOneInput and fuzzSeeds (fuzz/fuzz_target.h). DEPENDS names the
# modules of the game folder (AIRHOST_GAME_DIR) that the target loads.
function(airhost_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  # The runner's own code (libFuzzer's set-up, or the replay runner's main) is the same for every
  # target: compiled once.
  if(NOT TARGET fuzz_main_objects)
    if(AIRHOST_FUZZ)
      add_library(fuzz_main_objects OBJECT ${AIRHOST_FUZZ_DIR}/fuzzer_seeds.cpp)
    else()
      add_library(fuzz_main_objects OBJECT ${AIRHOST_FUZZ_DIR}/replay_main.cpp)
    endif()
    airhost_target_defaults(fuzz_main_objects)
    target_compile_definitions(fuzz_main_objects PRIVATE AIRHOST_FUZZ_REGRESSIONS_ROOT="${AIRHOST_FUZZ_DIR}/regressions")
  endif()
  if(AIRHOST_FUZZ)
    # The program is bin/<name>; its target gets a suffix, as a library may have the same name.
    set(exe ${name}_fuzzer)
    add_executable(${exe} ${ARG_SOURCES} $<TARGET_OBJECTS:fuzz_main_objects>)
    set_target_properties(${exe} PROPERTIES OUTPUT_NAME ${name})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${exe})
  else()
    set(exe ${name}_replay)
    add_executable(${exe} ${ARG_SOURCES} $<TARGET_OBJECTS:fuzz_main_objects>)
    # A replay runner is a test program: its own sources compile as test sources do (-Og, a third
    # less time than -O2); the libraries it links keep the build's optimisation.
    airhost_test_optimization(${exe})
    add_test(NAME fuzz.${name} COMMAND ${exe})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120)
  endif()
  airhost_target_defaults(${exe})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/bin)
  target_link_libraries(${exe} PRIVATE fuzz_support ${ARG_LIBS})
  target_compile_definitions(${exe} PRIVATE AIRHOST_GAME_DIR="${AIRHOST_GAME_DIR}")
  if(ARG_DEPENDS)
    add_dependencies(${exe} ${ARG_DEPENDS})
  endif()
endfunction()
