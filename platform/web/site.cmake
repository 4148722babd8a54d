# Makes the web page's site whole after each build of the game (cmake -P): the version of this
# build (a digest of everything the site serves) written into the page, the offline cache's
# list and the app manifest, and a gzip and a brotli copy of every file for servers that send
# files compressed as they are (nginx's gzip_static and brotli_static).
# -DSITE=<the site folder> -DSOURCE=<platform/web>; the game (zoks.js, zoks.wasm) and the
# icons are in SITE already.
foreach(var SITE SOURCE)
  if(NOT ${var})
    message(FATAL_ERROR "site.cmake needs -D${var}=...")
  endif()
endforeach()

# One digest of the game, the icons and the page's own sources: any change gives a new version.
set(digests "")
foreach(file ${SITE}/zoks.js ${SITE}/zoks.wasm ${SITE}/icon-192.png ${SITE}/icon-512.png
             ${SITE}/favicon.png ${SOURCE}/index.html ${SOURCE}/sw.js
             ${SOURCE}/manifest.webmanifest)
  file(SHA256 ${file} digest)
  string(APPEND digests "${digest}\n")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 12 ZOKS_WEB_VERSION)

configure_file(${SOURCE}/index.html ${SITE}/index.html @ONLY)
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
configure_file(${SOURCE}/manifest.webmanifest ${SITE}/manifest.webmanifest @ONLY)
file(WRITE ${SITE}/version.txt "${ZOKS_WEB_VERSION}\n")

find_program(ZOKS_GZIP gzip REQUIRED)
find_program(ZOKS_BROTLI brotli REQUIRED)
foreach(name index.html zoks.js zoks.wasm sw.js manifest.webmanifest)
  # -n: no name or time stamp inside, so the same build gives the same bytes.
  execute_process(COMMAND ${ZOKS_GZIP} -9 -n -f -k ${SITE}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${name}: ${failed}")
  endif()
  execute_process(COMMAND ${ZOKS_BROTLI} -f -q 11 -o ${SITE}/${name}.br ${SITE}/${name}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "brotli ${name}: ${failed}")
  endif()
endforeach()
message(STATUS "The web page's version: ${ZOKS_WEB_VERSION}")
