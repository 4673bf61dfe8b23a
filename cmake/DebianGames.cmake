# Run by cpack between the install and the packing: Debian keeps its games' programs in /usr/games, and the
# game finds its assets from there as from /usr/bin (../share/mirthvale).
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin")
foreach(bin ${staged})
  get_filename_component(usr ${bin} DIRECTORY)
  file(RENAME ${bin} ${usr}/games)
endforeach()
if(NOT staged)
  message(FATAL_ERROR "DebianGames: no usr/bin under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
