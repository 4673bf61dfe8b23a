# Pictures, the content database and the property lists: tools/pictures/build_pictures.py draws them from
# assets/catalogue.py with the drawing library tools/pictures/ and writes the database and property lists with
# tools/data/ into ${MV_ASSET_DIR}; asset_lint checks every name the game can ask for.
get_filename_component(MV_PICTURES_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
set(MV_PICTURES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/pictures)
file(GLOB MV_PICTURES_ART CONFIGURE_DEPENDS ${MV_PICTURES_DIR}/*.py ${CMAKE_CURRENT_SOURCE_DIR}/data/*.py)

set(MV_PICTURES_STAMP ${MV_ASSET_DIR}/pictures.stamp)
add_custom_command(
  OUTPUT ${MV_PICTURES_STAMP}
  COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/build_pictures.py ${MV_ASSET_DIR} ${MV_PICTURES_STAMP}
  DEPENDS ${MV_PICTURES_DIR}/build_pictures.py ${MV_PICTURES_ART} ${MV_PICTURES_ROOT}/assets/catalogue.py
  COMMENT "Drawing the pictures; writing the content database and the property lists"
  VERBATIM)
list(APPEND MV_ASSET_OUTPUTS ${MV_PICTURES_STAMP})

# The denser picture sets beside the 1x tree, x2/ and x3/: the backdrops and the interface buttons at 2 and 3
# texels per design unit (build_dense.py; a few seconds of drawing, so every build makes both).
foreach(density 2 3)
  set(stamp ${MV_ASSET_DIR}/x${density}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/build_dense.py ${MV_ASSET_DIR} ${density} ${stamp}
    DEPENDS ${MV_PICTURES_DIR}/build_dense.py ${MV_PICTURES_ART} ${MV_PICTURES_ROOT}/assets/catalogue.py
    COMMENT "Drawing the backdrops and buttons at ${density} texels per design unit"
    VERBATIM)
  list(APPEND MV_ASSET_OUTPUTS ${stamp})
endforeach()

add_custom_target(contact_sheet
  COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/contact_sheet.py ${MV_ASSET_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/contact_sheet.png ${MV_PICTURES_ROOT}/docs/contact_sheet.png
  DEPENDS ${MV_PICTURES_STAMP}
  COMMENT "Compositing the contact sheet"
  VERBATIM)

# Every recolourable item in every colour, recoloured as the game does: one sheet per model and category.
add_custom_target(colour_sheet
  COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/colour_sheet.py ${MV_ASSET_DIR} ${CMAKE_CURRENT_BINARY_DIR}/colour_sheets
  DEPENDS ${MV_PICTURES_STAMP}
  COMMENT "Recolouring every item into the colour sheets"
  VERBATIM)

if(MV_BUILD_TESTS)
  add_test(NAME asset_lint COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/lint_pictures.py ${MV_ASSET_DIR})
  add_test(NAME pictures_reproducible
           COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/check_pictures.py ${MV_ASSET_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/pictures_again)
  add_test(NAME fabric_faithful COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/check_fabric.py ${MV_ASSET_DIR})
  set_tests_properties(asset_lint pictures_reproducible fabric_faithful PROPERTIES LABELS assets)
endif()
