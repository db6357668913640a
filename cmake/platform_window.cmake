# The real-window test: the program in a window under a virtual X server,
# driven with xdotool, its window compared with a headless run (ImageMagick).
if(VX_WINDOW)
  add_test(NAME WindowUnderXvfb
    COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/window_test.sh $<TARGET_FILE:vellumax> ${VX_DATA_DIR}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(WindowUnderXvfb PROPERTIES TIMEOUT 180)

  # The window's habits (title, Alt+Enter, resizing, the wheel) under a
  # virtual X server of its own, without a window manager.
  add_test(NAME WindowHabitsUnderXvfb
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/window_habits.sh $<TARGET_FILE:vellumax> ${VX_DATA_DIR}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(WindowHabitsUnderXvfb PROPERTIES TIMEOUT 180)
endif()
