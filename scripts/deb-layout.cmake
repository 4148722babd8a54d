# Run by CPack between the install into its staging folder and the packing of the .deb: the
# programs move from usr/bin to usr/games, where Debian keeps games.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}/usr/bin")
  message(FATAL_ERROR "no usr/bin in ${root}")
endif()
file(RENAME "${root}/usr/bin" "${root}/usr/games")
