# The game's icon in the hicolor sizes, drawn from platform/sdl/desktop/mirthvale.svg by rsvg-convert into
# ${MV_ICON_DIR}/hicolor/, the layout installed under share/icons: beside the asset root both in the build tree
# and installed, where the window finds its icon (../icons/hicolor/128x128/apps/mirthvale.png).
find_program(MV_RSVG_CONVERT rsvg-convert REQUIRED)
set(MV_ICON_SVG ${CMAKE_SOURCE_DIR}/platform/sdl/desktop/mirthvale.svg)
set(MV_ICON_SIZES 16 24 32 48 64 128 256 512)
set(MV_ICON_FILES)
foreach(size ${MV_ICON_SIZES})
  set(icon ${MV_ICON_DIR}/hicolor/${size}x${size}/apps/mirthvale.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MV_ICON_DIR}/hicolor/${size}x${size}/apps
    COMMAND ${MV_RSVG_CONVERT} -w ${size} -h ${size} ${MV_ICON_SVG} -o ${icon}
    DEPENDS ${MV_ICON_SVG}
    VERBATIM)
  list(APPEND MV_ICON_FILES ${icon})
endforeach()
add_custom_command(
  OUTPUT ${MV_ICON_DIR}/hicolor/scalable/apps/mirthvale.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${MV_ICON_SVG} ${MV_ICON_DIR}/hicolor/scalable/apps/mirthvale.svg
  DEPENDS ${MV_ICON_SVG}
  VERBATIM)
list(APPEND MV_ASSET_OUTPUTS ${MV_ICON_FILES} ${MV_ICON_DIR}/hicolor/scalable/apps/mirthvale.svg)
