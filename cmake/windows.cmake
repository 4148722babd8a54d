# The Windows build's own part (included from CMakeLists.txt when cross-building with
# cmake/mingw-w64.cmake): zoks.exe as a windowed program and zoks-art.exe as a console one, each
# with the game's icon, its version and its manifest; zoks_tests.exe with the tests that are not
# about Linux; and the zip and the installer (the target zoks_windows_package).

# The icon, drawn by the native artwork tool from the built artwork.
set(ZOKS_ICO ${CMAKE_BINARY_DIR}/zoks.ico)
add_custom_command(
  OUTPUT ${ZOKS_ICO}
  COMMAND ${ZOKS_ART_RUN} windows-icon ${ZOKS_DATA_DIR} ${ZOKS_ICO}
  DEPENDS ${ZOKS_ART_RUN} ${ZOKS_DATA_DIR}/.built
  COMMENT "Drawing the Windows icon")
add_custom_target(zoks_ico ALL DEPENDS ${ZOKS_ICO})
# The artwork is drawn by zoks_data alone (see zoks_icons).
add_dependencies(zoks_ico zoks_data)

set(ZOKS_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/app/windows/zoks.manifest)
function(zoks_windows_resources target description)
  set(ZOKS_RC_NAME ${target})
  set(ZOKS_RC_FILE ${target}.exe)
  set(ZOKS_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/app/windows/zoks.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZOKS_ICO};${ZOKS_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} zoks_ico)
endfunction()
zoks_windows_resources(zoks "zoks, the falling-pieces puzzle game")
zoks_windows_resources(zoks-art "zoks-art, the artwork tool of zoks")
# The game is a windowed program: no console of its own opens with it. Started from a console
# it writes its messages there; otherwise into zoks.log beside the scores.
set_target_properties(zoks PROPERTIES WIN32_EXECUTABLE ON)

# The zip and the installer (make windows).
find_program(ZOKS_MAKENSIS makensis)
add_custom_target(zoks_windows_package
  COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_CURRENT_SOURCE_DIR}
          -DVERSION=${PROJECT_VERSION} -DSTRIP=${CMAKE_STRIP} -DMAKENSIS=${ZOKS_MAKENSIS}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows-package.cmake
  DEPENDS zoks zoks-art zoks_data zoks_ico
  COMMENT "Making the Windows zip and installer")

# The tests that are not about Linux, as zoks_tests.exe, run under Wine by the native build's
# tests (tests/wine.sh). They find the build and source folders through Wine's drive Z:, the
# Unix root.
if(ZOKS_TESTS)
  find_package(GTest CONFIG REQUIRED)
  file(GLOB ZOKS_WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
  # Left out: the tests of what only Linux has. Those that include what only Linux has are found
  # by their includes: the program run in a child by fork and exec (the bad-input runs, which
  # tests/wine.sh makes of zoks.exe instead), mount and seccomp sandboxes, users, groups and
  # resource limits, giflib. The score save's own tests of file modes, owners, links and
  # signals go too (platform_files_windows_test.cpp has its Windows cases), and the icon's,
  # which makes its folder with mkdtemp.
  set(ZOKS_LINUX_ONLY_INCLUDES
      "#include [<\"](tests/BadInputRun\\.h|tests/GifVectors\\.h|sys/(wait|mount|resource|prctl)\\.h|linux/|grp\\.h|pwd\\.h|gif_lib\\.h)")
  set(ZOKS_LINUX_TESTS scores_file_test scores_save_test art_icon_test)
  foreach(source ${ZOKS_WINDOWS_TEST_SOURCES})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} linux REGEX "${ZOKS_LINUX_ONLY_INCLUDES}")
    get_filename_component(name ${source} NAME_WE)
    if(linux OR name IN_LIST ZOKS_LINUX_TESTS)
      list(REMOVE_ITEM ZOKS_WINDOWS_TEST_SOURCES ${source})
    endif()
  endforeach()
  # The web page's key table needs no browser: it is tested here with the rest.
  add_executable(zoks_tests ${ZOKS_WINDOWS_TEST_SOURCES} platform/web/WebKeys.cpp)
  target_link_libraries(zoks_tests PRIVATE zoks_app zoks_tools GTest::gtest GTest::gmock
                                           GTest::gtest_main)
  target_compile_definitions(zoks_tests PRIVATE
    ZOKS_DATA_DIR="Z:${ZOKS_DATA_DIR}" ZOKS_BINARY_DIR="Z:${CMAKE_BINARY_DIR}"
    ZOKS_SOURCE_DIR="Z:${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(zoks_tests zoks_data zoks zoks-art)
endif()
