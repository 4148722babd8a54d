# The Windows zip and installer from a Windows build (cmake -P, run by the target
# zoks_windows_package): the programs without their debugging symbols, the artwork, README.txt
# with Windows line ends; zoks-VERSION-windows-x64.zip and zoks-VERSION-setup.exe in BIN.
#   -DBIN=<build folder> -DSRC=<source folder> -DVERSION=x.y.z -DSTRIP=<mingw strip>
#   -DMAKENSIS=<makensis>
set(stage_root ${BIN}/package)
set(name zoks-${VERSION})
set(stage ${stage_root}/${name})
file(REMOVE_RECURSE ${stage_root})
file(MAKE_DIRECTORY ${stage}/data)

foreach(program zoks zoks-art)
  execute_process(COMMAND ${STRIP} -o ${stage}/${program}.exe ${BIN}/${program}.exe
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${BIN}/${program}.exe")
  endif()
endforeach()

# The artwork: every file the build drew (and any others the data folder is given), not the
# build's own marks nor a table a test run left.
file(GLOB art RELATIVE ${BIN}/data ${BIN}/data/*)
list(FILTER art EXCLUDE REGEX "^(\\..*|Score\\.dat.*|screenshots)$")
list(SORT art)
set(data_nsh "")
set(undata_nsh "")
foreach(file ${art})
  if(IS_DIRECTORY ${BIN}/data/${file})
    continue()
  endif()
  file(COPY ${BIN}/data/${file} DESTINATION ${stage}/data)
  string(APPEND data_nsh "  File \"${stage}/data/${file}\"\n")
  string(APPEND undata_nsh "  Delete \"$INSTDIR\\data\\${file}\"\n")
endforeach()

set(PROJECT_VERSION ${VERSION})
configure_file(${SRC}/app/windows/README.txt ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)

set(zip ${BIN}/${name}-windows-x64.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
                WORKING_DIRECTORY ${stage_root} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot make ${zip}")
endif()
message(STATUS "Made ${zip}")

file(WRITE ${stage_root}/data.nsh "${data_nsh}")
file(WRITE ${stage_root}/undata.nsh "${undata_nsh}")
set(setup ${BIN}/${name}-setup.exe)
file(REMOVE ${setup})
execute_process(
  COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DSTAGE=${stage} -DICON=${BIN}/zoks.ico
          -DDATA=${stage_root}/data.nsh -DUNDATA=${stage_root}/undata.nsh -DOUT=${setup}
          ${SRC}/app/windows/zoks.nsi
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis could not make ${setup}")
endif()
message(STATUS "Made ${setup}")
