# Reliability: faults that fuzzing and fault injection found, and the tool under injected faults.
levelc_test(fault_found_tests
  SOURCES fault_found_test.cpp
  LIBS levelc_level)

# The built tool under injected faults. They drive POSIX limits, permissions and processes, so
# they are built where the tool runs natively.
if(NOT WIN32)
  levelc_test(fault_tests
    SOURCES fault_output_test.cpp fault_level_test.cpp fault_ltx_test.cpp run_tool.cpp
    LIBS levelc_level levelc_levelgen)
  target_compile_definitions(fault_tests PRIVATE LEVELC_EXE="$<TARGET_FILE:levelc>")
  add_dependencies(fault_tests levelc)
endif()
