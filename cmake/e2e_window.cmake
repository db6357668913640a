# The pneumatic example drawn in the real window under a virtual X server
# with xdotool, every screen checked against a headless run of the same
# actions, then the saved drawing, the DXF, the print job and QUIT.###.
if(VX_WINDOW)
  add_test(NAME WindowPneumatic
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/window_pneumatic.sh $<TARGET_FILE:vellumax> ${VX_DATA_DIR}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(WindowPneumatic PROPERTIES TIMEOUT 300)
endif()
