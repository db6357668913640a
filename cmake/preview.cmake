# The print preview tool (built beside the program) and the DXF checker
# the export tests run over exported files.
add_executable(printpreview ${CMAKE_SOURCE_DIR}/tools/printpreview.cpp)
target_link_libraries(printpreview PRIVATE vellumax_core)

pkg_check_modules(DIME IMPORTED_TARGET dime)
if(DIME_FOUND)
  add_executable(dimecheck ${CMAKE_SOURCE_DIR}/tools/dimecheck.cpp)
  target_link_libraries(dimecheck PRIVATE PkgConfig::DIME)
  # dime's headers predate the warnings we treat as errors, and the library
  # frees its tables with the wrong operator, which a sanitizer build would
  # stop at: the checker is always built plain.
  target_compile_options(dimecheck PRIVATE -w -fno-sanitize=all)
  target_link_options(dimecheck PRIVATE -fno-sanitize=all)
endif()

# The tests run both tools; everything the tests need hangs off vx_data.
add_dependencies(vx_data printpreview)
if(TARGET dimecheck)
  add_dependencies(vx_data dimecheck)
endif()
