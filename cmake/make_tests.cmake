# The top-level Makefile's own rules: job count and a failed configure.
add_test(NAME MakefileJobsAndFailedConfigure
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/tools/make_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(MakefileJobsAndFailedConfigure PROPERTIES TIMEOUT 300)
