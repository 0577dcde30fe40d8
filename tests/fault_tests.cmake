# Reliability: faults that fuzzing and fault injection found, and the tool under injected faults.
levelc_test(fault_found_tests
  SOURCES fault_found_test.cpp
  LIBS levelc_level)
