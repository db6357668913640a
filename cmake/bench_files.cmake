# The file benchmarks compare the DXF export with dxflib and start the program.
if(TARGET vellumax_bench)
  pkg_check_modules(DXFLIB REQUIRED IMPORTED_TARGET dxflib)
  target_link_libraries(vellumax_bench PRIVATE PkgConfig::DXFLIB)
  target_compile_definitions(vellumax_bench PRIVATE VX_PROGRAM_PATH="$<TARGET_FILE:vellumax>")
  add_dependencies(vellumax_bench vellumax vx_data)
endif()
