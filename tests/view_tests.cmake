# The page of a level: the comparison, the colours and extent, the page's data, and the
# gathering of records as the build reads the texts.
levelc_test(view_tests
  SOURCES view_test.cpp
  LIBS levelc_view levelc_levelgen)

# The page in a real browser: colours in their places, a big level drawn, the page's data read
# back from the page. Skips (status 77) without chromium, except in CI.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND AND NOT WIN32)
  add_test(NAME view_browser
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/view_browser_test.py
                   $<TARGET_FILE:levelc> $<TARGET_FILE:levelgen>)
  set_tests_properties(view_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 RUN_SERIAL TRUE)
endif()

# The page's script on its own, in Node: its syntax, and the unit tests of its pure functions.
if(NOT WIN32)
  add_executable(page_float_table page_float_table.cpp)
  levelc_warnings(page_float_table)
  add_test(NAME page_script
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/page_script_test.sh ${PROJECT_SOURCE_DIR}
                   $<TARGET_FILE:page_float_table>)
  set_tests_properties(page_script PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
