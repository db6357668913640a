# Picker pictures: the 32 picture files drawn from the symbol library by the
# program's own renderer (tools/mkpictures), into ${VX_DATA_DIR}.
add_executable(mkpictures ${CMAKE_SOURCE_DIR}/tools/mkpictures.cpp)
target_link_libraries(mkpictures PRIVATE vellumax_core)
set_target_properties(mkpictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(VX_PICTURE_FILES)
foreach(prefix c cc)
  foreach(page 1 2 3 4 5 6 7 8)
    list(APPEND VX_PICTURE_FILES ${VX_DATA_DIR}/${prefix}${page}-a.mnu ${VX_DATA_DIR}/${prefix}${page}-b.mnu)
  endforeach()
endforeach()

if(TARGET vx_library AND TARGET vx_font)
  add_custom_command(
    OUTPUT ${VX_PICTURE_FILES}
    COMMAND mkpictures ${VX_DATA_DIR}
    DEPENDS mkpictures vx_library vx_font ${VX_DATA_DIR}/piecea.hyd ${VX_DATA_DIR}/pieceb.hyd ${VX_DATA_DIR}/txt.fnt
    COMMENT "Drawing the picker pictures"
    VERBATIM)
  add_custom_target(vx_pictures DEPENDS ${VX_PICTURE_FILES})
  add_dependencies(vx_data vx_pictures)

  # The review copies in docs/pictures/ are made on purpose, not by the build.
  add_custom_target(vx_picture_pngs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/docs/pictures
    COMMAND mkpictures ${VX_DATA_DIR} ${CMAKE_SOURCE_DIR}/docs/pictures
    DEPENDS mkpictures vx_library vx_font
    COMMENT "Writing the picker pages as PNG into docs/pictures"
    VERBATIM)
endif()
