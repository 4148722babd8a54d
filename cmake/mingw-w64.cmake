# Cross-building for 64-bit Windows with Debian's mingw-w64 (its POSIX thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZOKS_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZOKS_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOKS_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOKS_MINGW}-windres)
# Libraries and headers come only from the mingw sysroot and from the prefixes given in
# CMAKE_FIND_ROOT_PATH (the SDL2 and libpng built by scripts/windows-deps.sh); programs from here.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZOKS_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C and C++ run-time libraries go into the programs themselves: nothing to ship beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Programs built here run under Wine (the artwork tool during the build, the tests).
find_program(ZOKS_WINE NAMES wine64 wine)
if(ZOKS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOKS_WINE})
endif()
