# What `cmake --install` puts under the prefix: the binary, stripped (the installed game is for playing), the
# assets without the build's stamps, the icons, the desktop entry, the AppStream metainfo, the man page and
# the copyright notice and changelog (sources in platform/sdl/desktop/); and the Debian package of the same
# (scripts/package runs cpack -G DEB) under /usr, the binary in /usr/games, named
# mirthvale_<version>_<architecture>.deb after the project's version, with the dependencies dpkg-shlibdeps
# finds for the binary.
set(MV_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/platform/sdl/desktop)
set(MV_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
set(MV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/mirthvale)
# The package's maintainer: the name the project's history is written under, at a host under .invalid, which by
# definition reaches no one (lintian refuses the history's .local); a published package gives its real contact.
set(MV_PACKAGE_MAINTAINER "Mirthvale Dev <dev@mirthvale.invalid>" CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT ${MV_PACKAGE_MAINTAINER})
# Where docs/screenshot-*.png are published for the software centres, without the trailing slash. Empty, the
# metainfo lists no screenshots: an address nobody controls for us would show strangers' pictures.
set(MV_SCREENSHOT_URL "" CACHE STRING "Where the metainfo's screenshots are published (none listed while empty)")
# The changelog and the metainfo's release are dated by the build (SOURCE_DATE_EPOCH when set).
string(TIMESTAMP MV_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP MV_RELEASE_DAY "%Y-%m-%d" UTC)

set(MV_METAINFO_IN ${MV_DESKTOP_DIR}/org.mirthvale.DressUp.metainfo.xml.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MV_METAINFO_IN})
file(READ ${MV_METAINFO_IN} MV_METAINFO)
if(NOT MV_SCREENSHOT_URL)
  string(REGEX REPLACE "  <screenshots>.*</screenshots>\n" "" MV_METAINFO "${MV_METAINFO}")
endif()
file(CONFIGURE OUTPUT ${MV_DESKTOP_OUT}/org.mirthvale.DressUp.metainfo.xml CONTENT "${MV_METAINFO}" @ONLY)
configure_file(${MV_DESKTOP_DIR}/mirthvale.6.in ${MV_DESKTOP_OUT}/mirthvale.6 @ONLY)
configure_file(${MV_DESKTOP_DIR}/changelog.in ${MV_DESKTOP_OUT}/changelog @ONLY)
find_program(MV_GZIP gzip REQUIRED)
set(MV_GZIPPED)
foreach(page mirthvale.6 changelog)
  add_custom_command(OUTPUT ${MV_DESKTOP_OUT}/${page}.gz
                     COMMAND ${MV_GZIP} -9 -n -f -k ${MV_DESKTOP_OUT}/${page}
                     DEPENDS ${MV_DESKTOP_OUT}/${page} VERBATIM)
  list(APPEND MV_GZIPPED ${MV_DESKTOP_OUT}/${page}.gz)
endforeach()
add_custom_target(desktop_files ALL DEPENDS ${MV_GZIPPED})
# What the install and the package take, for building just that (scripts/package).
add_custom_target(installed)
add_dependencies(installed mirthvale assets desktop_files)

install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS mirthvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${MV_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mirthvale OPTIONAL PATTERN *.stamp EXCLUDE)
install(DIRECTORY ${MV_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${MV_DESKTOP_DIR}/org.mirthvale.DressUp.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MV_DESKTOP_OUT}/org.mirthvale.DressUp.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MV_DESKTOP_OUT}/mirthvale.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${MV_DESKTOP_DIR}/copyright ${MV_DESKTOP_OUT}/changelog.gz DESTINATION ${MV_DOC_DIR})

# Removes what the last `cmake --install` of this tree put in place (its install_manifest.txt).
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirthvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dress-up game for young children")
# The lines after the summary; cpack indents them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick one of four girls and dress her by category (clothes, hair, accessories
and a pet to drag around), with a word of praise for every pick. Then
photograph her in front of a backdrop, doodle over the picture with six pens,
magic stamps and an eraser, and save it as a photo. Made for touch screens,
played with a mouse as well, in eight languages.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianGames.cmake)
include(CPack)
