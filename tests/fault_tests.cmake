# Reliability: faults that fuzzing and fault injection found, and the tool under injected faults.
levelc_test(fault_found_tests
  SOURCES fault_found_test.cpp
  LIBS levelc_level)

# The built tool under injected faults. They drive POSIX limits, permissions and processes, so
# they are built where the tool runs natively.
if(NOT WIN32)
  levelc_test(fault_tests
    SOURCES fault_output_test.cpp fault_level_test.cpp fault_ltx_test.cpp fault_interrupt_test.cpp run_tool.cpp
    LIBS levelc_level levelc_levelgen)
  target_compile_definitions(fault_tests PRIVATE LEVELC_EXE="$<TARGET_FILE:levelc>")
  add_dependencies(fault_tests levelc)
endif()

# The built tool when its outputs cannot be brought to the disk: a library preloaded into it
# makes the system's sync calls fail, so the tool itself needs no hook.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(levelc_fail_sync MODULE fault_fail_sync.cpp)
  target_link_libraries(levelc_fail_sync PRIVATE ${CMAKE_DL_LIBS})
  levelc_warnings(levelc_fail_sync)
  levelc_test(fault_sync_tests
    SOURCES fault_sync_test.cpp run_tool.cpp
    LIBS levelc_level levelc_levelgen)
  target_compile_definitions(fault_sync_tests PRIVATE LEVELC_EXE="$<TARGET_FILE:levelc>"
                                                      LEVELC_FAIL_SYNC_LIB="$<TARGET_FILE:levelc_fail_sync>")
  add_dependencies(fault_sync_tests levelc levelc_fail_sync)
endif()

# The fuzz targets' code, built with the test suite's compiler and flags, replayed over their
# seeds and over the inputs that fuzzing found. Their models expect the text files' line ends
# of POSIX systems.
if(WIN32)
  return()
endif()
set(LEVELC_FUZZ_SOURCE ${PROJECT_SOURCE_DIR}/fuzz)
levelc_test(fault_fuzz_replay_tests
  SOURCES
    fault_fuzz_replay_test.cpp
    ${LEVELC_FUZZ_SOURCE}/fuzz_support.cpp
    ${LEVELC_FUZZ_SOURCE}/ltx_target.cpp
    ${LEVELC_FUZZ_SOURCE}/split_target.cpp
    ${LEVELC_FUZZ_SOURCE}/build_target.cpp
    ${LEVELC_FUZZ_SOURCE}/round_trip_target.cpp
    ${LEVELC_FUZZ_SOURCE}/split_record_target.cpp
    ${LEVELC_FUZZ_SOURCE}/comparison_target.cpp
    ${LEVELC_FUZZ_SOURCE}/page_target.cpp
    ${LEVELC_FUZZ_SOURCE}/seeds.cpp
  LIBS levelc_level levelc_view levelc_levelgen)
# The kept corpora (fuzz/corpus/TARGET/) are replayed too.
target_compile_definitions(fault_fuzz_replay_tests PRIVATE LEVELC_FUZZ_CORPUS="${LEVELC_FUZZ_SOURCE}/corpus")
