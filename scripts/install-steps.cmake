# The steps of an install before and after the install rules of CMakeLists.txt, which sets:
#   ZOKS_INSTALL_STEP     begin or end
#   ZOKS_BUILD_DIR        the build folder
#   ZOKS_INSTALL_TARGETS  what the rules install from, built first
#   ZOKS_INSTALL_FOLDERS  the folders the rules install into, from the prefix
#   ZOKS_INSTALL_STRIP    whether the programs go in stripped
# begin: builds what the install needs, so that an install works from whatever state the build
# folder is in (right after `make play`, which builds only the game and its artwork, say), and
# notes which of the folders do not exist yet. end: adds those to the list of folders the
# install made, beside the build's install manifest, for scripts/uninstall.cmake.

# The record's name follows the manifest's: a component's install (the package's) has its own.
if(CMAKE_INSTALL_COMPONENT)
  set(zoks_folders_record "${ZOKS_BUILD_DIR}/install_folders_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(zoks_folders_record "${ZOKS_BUILD_DIR}/install_folders.txt")
endif()

if(ZOKS_INSTALL_STEP STREQUAL "begin")
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${ZOKS_BUILD_DIR}" --target
                          ${ZOKS_INSTALL_TARGETS} RESULT_VARIABLE zoks_built)
  if(NOT zoks_built EQUAL 0)
    message(FATAL_ERROR "zoks: building what the install needs failed (${zoks_built})")
  endif()
  if(ZOKS_INSTALL_STRIP AND NOT DEFINED CMAKE_INSTALL_DO_STRIP)
    set(CMAKE_INSTALL_DO_STRIP 1)
  endif()

  get_filename_component(zoks_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  set(ZOKS_MADE_FOLDERS)
  foreach(folder IN LISTS ZOKS_INSTALL_FOLDERS)
    set(path "${zoks_prefix}/${folder}")
    while(NOT EXISTS "$ENV{DESTDIR}${path}")
      list(APPEND ZOKS_MADE_FOLDERS "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
elseif(ZOKS_INSTALL_STEP STREQUAL "end")
  set(zoks_folders ${ZOKS_MADE_FOLDERS})
  if(EXISTS "${zoks_folders_record}")
    file(STRINGS "${zoks_folders_record}" zoks_before)
    list(APPEND zoks_folders ${zoks_before})
  endif()
  list(REMOVE_DUPLICATES zoks_folders)
  list(SORT zoks_folders)
  list(JOIN zoks_folders "\n" zoks_text)
  file(WRITE "${zoks_folders_record}" "${zoks_text}\n")
endif()
