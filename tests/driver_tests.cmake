levelc_test(driver_tests
  SOURCES driver_options_test.cpp driver_drop_test.cpp
  LIBS levelc_driver)

# The options end to end, through the built tool.
levelc_test(cli_options_tests
  SOURCES cli_options_test.cpp run_tool.cpp
  LIBS levelc_driver levelc_levelgen)
target_compile_definitions(cli_options_tests PRIVATE LEVELC_EXE="$<TARGET_FILE:levelc>")
add_dependencies(cli_options_tests levelc)
