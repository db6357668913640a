# The real-window test: the program in a window under a virtual X server,
# driven with xdotool, its window compared with a headless run (ImageMagick).
add_test(NAME WindowUnderXvfb
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/window_test.sh $<TARGET_FILE:vellumax> ${VX_DATA_DIR}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(WindowUnderXvfb PROPERTIES TIMEOUT 180)
