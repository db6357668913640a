# Support data: the symbol library, the stroke font, the DXF header and the
# parts catalogue, built from the sources in data/ by the tools in tools/
# into ${VX_DATA_DIR}.

set(VX_TOOLS_DIR ${CMAKE_BINARY_DIR}/tools)

foreach(tool symc mkfont symview)
  add_executable(${tool} ${CMAKE_SOURCE_DIR}/tools/${tool}.cpp)
  target_link_libraries(${tool} PRIVATE vellumax_core)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VX_TOOLS_DIR})
endforeach()

# Symbol library, its side file of port names and the symbols' names: every data/symbols/*.sym,
# in name order.
file(GLOB VX_SYMBOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/symbols/*.sym)
list(SORT VX_SYMBOL_SOURCES)
add_custom_command(
  OUTPUT ${VX_DATA_DIR}/piecea.hyd ${VX_DATA_DIR}/pieceb.hyd ${VX_DATA_DIR}/ports.dat ${VX_DATA_DIR}/names.dat
  COMMAND symc compile ${VX_DATA_DIR} ${VX_SYMBOL_SOURCES}
  DEPENDS symc ${VX_SYMBOL_SOURCES}
  COMMENT "Compiling the symbol library"
  VERBATIM)
add_custom_target(vx_library DEPENDS ${VX_DATA_DIR}/piecea.hyd ${VX_DATA_DIR}/pieceb.hyd ${VX_DATA_DIR}/ports.dat
                                     ${VX_DATA_DIR}/names.dat)

# Stroke font from the Hershey simplex roman font.
set(VX_HERSHEY_SIMPLEX /usr/share/hershey-fonts/rowmans.jhf)
add_custom_command(
  OUTPUT ${VX_DATA_DIR}/txt.fnt
  COMMAND mkfont ${VX_HERSHEY_SIMPLEX} ${VX_DATA_DIR}/txt.fnt
  DEPENDS mkfont ${VX_HERSHEY_SIMPLEX}
  COMMENT "Building the stroke font"
  VERBATIM)
add_custom_target(vx_font DEPENDS ${VX_DATA_DIR}/txt.fnt)

# DXF header and parts catalogue are copied as they are.
foreach(f dxf.inc part.dat)
  string(REPLACE "." "_" fid ${f})
  add_custom_command(
    OUTPUT ${VX_DATA_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${f} ${VX_DATA_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${f}
    VERBATIM)
  add_custom_target(vx_${fid} DEPENDS ${VX_DATA_DIR}/${f})
  add_dependencies(vx_data vx_${fid})
endforeach()

add_dependencies(vx_data vx_library vx_font)
