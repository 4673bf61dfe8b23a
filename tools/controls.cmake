# Pictures of the later controls (undo, redo, surprise, the grown-ups' gate): tools/gen_controls.py draws
# them from tools/art/controls.py, with the shared helpers of tools/art, into ${MV_ASSET_DIR}/UI.
set(MV_CONTROLS_STAMP ${MV_ASSET_DIR}/controls.stamp)
add_custom_command(
  OUTPUT ${MV_CONTROLS_STAMP}
  COMMAND ${MV_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/gen_controls.py ${MV_ASSET_DIR} ${MV_CONTROLS_STAMP}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gen_controls.py ${CMAKE_CURRENT_SOURCE_DIR}/art/controls.py
          ${CMAKE_CURRENT_SOURCE_DIR}/art/ui.py ${CMAKE_CURRENT_SOURCE_DIR}/art/paint.py
  COMMENT "Drawing the pictures of the undo, redo, surprise and gate controls"
  VERBATIM)
list(APPEND MV_ASSET_OUTPUTS ${MV_CONTROLS_STAMP})
