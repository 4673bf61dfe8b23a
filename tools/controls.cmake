# Pictures of the later controls (undo, redo, surprise, the grown-ups' gate, the album, the kept looks):
# tools/pictures/build_controls.py draws them from tools/pictures/controls.py and album.py, with the library's
# shared helpers, into ${MV_ASSET_DIR}/UI.
set(MV_CONTROLS_STAMP ${MV_ASSET_DIR}/controls.stamp)
add_custom_command(
  OUTPUT ${MV_CONTROLS_STAMP}
  COMMAND ${MV_PYTHON} ${MV_PICTURES_DIR}/build_controls.py ${MV_ASSET_DIR} ${MV_CONTROLS_STAMP}
  DEPENDS ${MV_PICTURES_DIR}/build_controls.py ${MV_PICTURES_DIR}/controls.py
          ${MV_PICTURES_DIR}/album.py ${MV_PICTURES_DIR}/scenery.py ${MV_PICTURES_DIR}/ui.py
          ${MV_PICTURES_DIR}/paint.py
  COMMENT "Drawing the pictures of the undo, redo, surprise, gate and album controls"
  VERBATIM)
list(APPEND MV_ASSET_OUTPUTS ${MV_CONTROLS_STAMP})
