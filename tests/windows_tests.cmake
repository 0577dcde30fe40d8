# What matters on Windows: line ends, bytes that text mode changes, output files that another
# program holds, paths with drive letters and spaces, names in every script, paths past 260
# characters, sizes past 4 GiB. The programs build and run on every platform; what only Windows
# can show is compiled there alone.
# A level dropped onto the tool, and the version resource that Properties shows (on Windows).
set(LEVELC_WINDOWS_TEST_SOURCES
  windows_line_ends_test.cpp windows_files_test.cpp windows_names_test.cpp windows_drop_test.cpp
  run_tool.cpp)
if(WIN32)
  list(APPEND LEVELC_WINDOWS_TEST_SOURCES windows_version_test.cpp)
endif()
levelc_test(windows_tests
  SOURCES ${LEVELC_WINDOWS_TEST_SOURCES}
  LIBS levelc_driver levelc_levelgen)
target_compile_definitions(windows_tests PRIVATE LEVELC_EXE="$<TARGET_FILE:levelc>")
add_dependencies(windows_tests levelc)
if(WIN32)
  target_link_libraries(windows_tests PRIVATE version)
endif()

# The pure pieces of the Windows support (UTF-8 and UTF-16, the long form of a path, when a
# console window waits), tested everywhere.
levelc_test(windows_unit_tests
  SOURCES io_utf16_test.cpp windows_unit_test.cpp
  LIBS levelc_io)
