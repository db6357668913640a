# The native twin of the web page's redraw benchmark (bench/web_bench.js
# runs both): the same drawing and timing loop as the page's build.
add_executable(full_redraw ${CMAKE_SOURCE_DIR}/bench/web/full_redraw.cpp ${CMAKE_SOURCE_DIR}/bench/redraw_drawing.cpp)
target_link_libraries(full_redraw PRIVATE vellumax_core)
set_target_properties(full_redraw PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
