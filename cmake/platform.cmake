# Screen text cells: the code page 437 glyphs are generated from the Debian
# console fonts (console-setup-linux) at build time.
set(VX_CONSOLE_FONT_DIR /usr/share/consolefonts CACHE PATH "Folder of the PSF console fonts")
set(VX_CELL_FONTS
  16 ${VX_CONSOLE_FONT_DIR}/FullGreek-VGA16.psf.gz ${VX_CONSOLE_FONT_DIR}/Lat15-VGA16.psf.gz
  14 ${VX_CONSOLE_FONT_DIR}/FullGreek-Fixed14.psf.gz ${VX_CONSOLE_FONT_DIR}/Lat15-Fixed14.psf.gz
  8 ascii:${VX_CONSOLE_FONT_DIR}/Lat15-VGA8.psf.gz)
# The 8-line cells (200-line modes) take printable ASCII from the 8-line
# font and scale the rest down from the 16-line glyphs.
set(VX_CELL_FONT_FILES ${VX_CELL_FONTS})
list(FILTER VX_CELL_FONT_FILES INCLUDE REGEX "\\.psf\\.gz$")
list(TRANSFORM VX_CELL_FONT_FILES REPLACE "^ascii:" "")

add_executable(cp437font ${CMAKE_SOURCE_DIR}/tools/cp437font.cpp)
target_link_libraries(cp437font PRIVATE ZLIB::ZLIB)

set(VX_GLYPHS_CPP ${CMAKE_BINARY_DIR}/generated/cp437_glyphs.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${VX_GLYPHS_CPP}
  COMMAND cp437font ${VX_GLYPHS_CPP} ${VX_CELL_FONTS}
  DEPENDS cp437font ${VX_CELL_FONT_FILES}
  COMMENT "Building the code page 437 text-cell glyphs"
  VERBATIM)
target_sources(vx_machine PRIVATE ${VX_GLYPHS_CPP})

# Screen service costs (Google Benchmark).
add_executable(bench_screen ${CMAKE_SOURCE_DIR}/bench/screen_bench.cpp)
target_link_libraries(bench_screen PRIVATE vellumax_core benchmark::benchmark_main)
