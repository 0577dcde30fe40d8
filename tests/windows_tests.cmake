# What matters on Windows: line ends, bytes that text mode changes, output files that another
# program holds, paths with drive letters and spaces, sizes past 4 GiB. The programs build and
# run on every platform; what only Windows can show is compiled there alone.
levelc_test(windows_tests
  SOURCES windows_line_ends_test.cpp windows_files_test.cpp run_tool.cpp
  LIBS levelc_level levelc_levelgen)
target_compile_definitions(windows_tests PRIVATE LEVELC_EXE="$<TARGET_FILE:levelc>")
add_dependencies(windows_tests levelc)
