levelc_test(level_tests
  SOURCES level_chunk_test.cpp level_split_test.cpp level_build_test.cpp level_round_trip_test.cpp
    level_changes_test.cpp level_threads_test.cpp
  LIBS levelc_level levelc_levelgen)
target_compile_definitions(level_tests PRIVATE LEVELC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

levelc_test(cli_tests
  SOURCES cli_test.cpp cli_against_test.cpp cli_slips_test.cpp cli_split_folder_test.cpp cli_record_test.cpp text_mistakes_test.cpp
    text_warnings_test.cpp cli_view_test.cpp cli_drop_question_test.cpp run_tool.cpp
  LIBS levelc_level levelc_levelgen)
target_compile_definitions(cli_tests PRIVATE LEVELC_EXE="$<TARGET_FILE:levelc>")
if(NOT WIN32)
  # A pseudo terminal for the question a dropped folder asks (forkpty).
  target_link_libraries(cli_tests PRIVATE util)
endif()
add_dependencies(cli_tests levelc)
