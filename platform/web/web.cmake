# The web page: the game on the web PC, compiled by emscripten into a static site in
# ${CMAKE_BINARY_DIR}/site (index.html, zoks.js, zoks.wasm) with the artwork built in.
# Configured with emcmake; the artwork is drawn by the native zoks-art (ZOKS_ART_TOOL).
set(ZOKS_ART_TOOL "" CACHE FILEPATH "The native zoks-art that draws the artwork")
if(NOT ZOKS_ART_TOOL OR NOT EXISTS "${ZOKS_ART_TOOL}")
  message(FATAL_ERROR "The web page needs the native artwork tool: configure with "
                      "-DZOKS_ART_TOOL=<native build>/zoks-art (make web does)")
endif()

# Everything the game is: every layer of layers.txt built for the web (its own face among the
# faces; no libpng, so no PNG files or screenshots), save the program's, whose few pieces follow.
include(${CMAKE_SOURCE_DIR}/scripts/layers.cmake)
set(ZOKS_WEB_SOURCES)
foreach(layer IN LISTS ZOKS_LAYER_NAMES)
  if(NOT layer STREQUAL "app")
    zoks_layer_sources(${layer} sources)
    list(APPEND ZOKS_WEB_SOURCES ${sources})
  endif()
endforeach()

set(ZOKS_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(ZOKS_WEB_ART_DIR ${CMAKE_BINARY_DIR}/art)
# The demo games of the idle title go with the artwork, as in the data folder.
file(GLOB ZOKS_WEB_DEMOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demos/*.keys)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/art.built
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZOKS_WEB_ART_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOKS_WEB_ART_DIR}
  COMMAND ${ZOKS_ART_TOOL} build ${ZOKS_WEB_ART_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZOKS_WEB_DEMOS} ${ZOKS_WEB_ART_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/art.built
  DEPENDS ${ZOKS_ART_TOOL} ${ZOKS_WEB_DEMOS}
  COMMENT "Drawing the artwork for the web page")
add_custom_target(zoks_web_art DEPENDS ${CMAKE_BINARY_DIR}/art.built)

set(ZOKS_WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/platform/web/web_library.js)
set(ZOKS_WEB_PAGE_JS ${CMAKE_SOURCE_DIR}/platform/web/page.js)
set(ZOKS_WEB_CONTROLS_JS ${CMAKE_SOURCE_DIR}/platform/web/controls.js)
# The run's shared set-up, and the page's program.
foreach(name Run GameFiles web_main)
  list(APPEND ZOKS_WEB_SOURCES ${CMAKE_SOURCE_DIR}/app/${name}.cpp)
endforeach()
add_executable(zoks_web ${ZOKS_WEB_SOURCES})
target_include_directories(zoks_web PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(zoks_web zoks_web_art)
set_target_properties(zoks_web PROPERTIES
  OUTPUT_NAME zoks SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${ZOKS_SITE_DIR}
  LINK_DEPENDS
  "${ZOKS_WEB_JS_LIBRARY};${ZOKS_WEB_PAGE_JS};${ZOKS_WEB_CONTROLS_JS};${CMAKE_BINARY_DIR}/art.built")
target_link_options(zoks_web PRIVATE
  -sENVIRONMENT=web
  # The game's busy waits sleep into the browser and come back (see platform/web/WebPc.h).
  -sASYNCIFY -sASYNCIFY_IMPORTS=[zoks_web_sleep]
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[ccall]
  --js-library ${ZOKS_WEB_JS_LIBRARY}
  # (SHELL: keeps CMake from folding the two --pre-js into one.)
  "SHELL:--pre-js ${ZOKS_WEB_PAGE_JS}"
  "SHELL:--pre-js ${ZOKS_WEB_CONTROLS_JS}"
  "SHELL:--embed-file ${ZOKS_WEB_ART_DIR}@/art")

# The rest of the site, after each build of the game: the icons (drawn from the zoks, as the
# window's are), then the page, its offline cache and app manifest with this build's version,
# and the compressed copies (platform/web/site.cmake).
set(ZOKS_WEB_SITE_SOURCES index.html sw.js manifest.webmanifest site.cmake)
list(TRANSFORM ZOKS_WEB_SITE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/platform/web/)
add_custom_command(
  OUTPUT ${ZOKS_SITE_DIR}/version.txt
  COMMAND ${ZOKS_ART_TOOL} icon ${ZOKS_WEB_ART_DIR} 192 ${ZOKS_SITE_DIR}/icon-192.png
  COMMAND ${ZOKS_ART_TOOL} icon ${ZOKS_WEB_ART_DIR} 512 ${ZOKS_SITE_DIR}/icon-512.png
  COMMAND ${ZOKS_ART_TOOL} icon ${ZOKS_WEB_ART_DIR} 32 ${ZOKS_SITE_DIR}/favicon.png
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZOKS_SITE_DIR} -DSOURCE=${CMAKE_SOURCE_DIR}/platform/web
          -P ${CMAKE_SOURCE_DIR}/platform/web/site.cmake
  DEPENDS zoks_web ${ZOKS_WEB_SITE_SOURCES} ${CMAKE_BINARY_DIR}/art.built
  COMMENT "Making the web page's site: icons, version, offline cache, compressed copies")
add_custom_target(zoks_web_site ALL DEPENDS ${ZOKS_SITE_DIR}/version.txt)
