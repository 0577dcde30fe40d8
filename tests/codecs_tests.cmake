levelc_test(codecs_tests
  SOURCES
    codecs_number_format_test.cpp
    codecs_shader_list_test.cpp
    codecs_glows_test.cpp
    codecs_lights_test.cpp
    codecs_records_test.cpp
    codecs_plain_section_test.cpp
    codecs_worker_test.cpp
    codecs_page_end_test.cpp
  LIBS levelc_codecs levelc_levelgen)

# Every finite float through the six-decimal writer: about 4 minutes of processor time, so it
# runs only in the CTest configuration "exhaustive", which `ctest --preset release` never
# selects. Run it with
#   ctest --preset exhaustive   (the same as: ctest --preset release -C exhaustive -L exhaustive)
add_executable(codecs_every_float_tests codecs_every_float_test.cpp)
target_link_libraries(codecs_every_float_tests PRIVATE levelc_codecs GTest::gtest GTest::gtest_main)
target_include_directories(codecs_every_float_tests PRIVATE ${PROJECT_SOURCE_DIR})
levelc_warnings(codecs_every_float_tests)
add_test(NAME codecs_every_float COMMAND codecs_every_float_tests CONFIGURATIONS exhaustive)
set_tests_properties(codecs_every_float PROPERTIES LABELS exhaustive TIMEOUT 7200)
