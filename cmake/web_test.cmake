# The web page's test (tests/web) in every test run where Emscripten, node
# and chromium are installed: the page is built from this build's sources
# and data into web/ beside it and checked against this build's program, so
# a change that breaks the page shows in the test run of whoever makes it.
# Left out of the sanitizer and fuzzing builds (the page has its own
# compiler, and one run of it is enough).
find_program(VX_EMCMAKE emcmake)
find_program(VX_NODE node)
find_program(VX_CHROMIUM chromium)
if(VX_EMCMAKE AND VX_NODE AND VX_CHROMIUM AND NOT VX_SANITIZE AND NOT VX_FUZZ)
  add_test(NAME WebPage
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/web_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(WebPage PROPERTIES TIMEOUT 600)
endif()
