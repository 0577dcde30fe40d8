levelc_test(ini_tests
  SOURCES
    ini_parser_test.cpp
    ini_lookup_test.cpp
    ini_number_test.cpp
    ini_readers_test.cpp
    ini_reading_test.cpp
    ini_split_test.cpp
    ini_section_cursor_test.cpp
    ini_file_test.cpp
    ini_differential_test.cpp
  LIBS levelc_ini)
