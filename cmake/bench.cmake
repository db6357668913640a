# Benchmarks (Google Benchmark): every bench/*.cpp goes into one program,
# vellumax_bench. The files define no main of their own.
file(GLOB VX_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(VX_BENCH_SOURCES)
  add_executable(vellumax_bench ${VX_BENCH_SOURCES})
  target_link_libraries(vellumax_bench PRIVATE vellumax_core benchmark::benchmark benchmark::benchmark_main)
  # The reference searches of the tests (tests/support) are timed beside the program's.
  target_include_directories(vellumax_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # The library and font targets are made by a later part: look for them
  # once every part has been read.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vx_bench_data_dependencies)
  function(vx_bench_data_dependencies)
    if(TARGET vx_library AND TARGET vx_font)
      add_dependencies(vellumax_bench vx_library vx_font)
    endif()
  endfunction()
endif()
