levelc_test(codecs_tests
  SOURCES
    codecs_number_format_test.cpp
    codecs_shader_list_test.cpp
    codecs_glows_test.cpp
    codecs_lights_test.cpp
    codecs_records_test.cpp
  LIBS levelc_codecs levelc_levelgen)
