#!/usr/bin/env bash
# Builds SDL2 and libpng for Windows, once, as static libraries into PREFIX (scripts/windows-deps.sh
# PREFIX TOOLCHAIN [JOBS]), from Debian's own source packages at the versions pinned below, and
# GoogleTest for the tests from the sources Debian's googletest package installs. Debian has no
# mingw builds of any of them. A prefix that holds them already is left as it is.
set -euo pipefail
prefix=$1
toolchain=$2
jobs=${3:-4}
# The pinned versions, newest first: a mirror whose newest upload of a source package gives 404
# for its files (the index has moved on before the pool) is answered by the one before it.
sdl_versions=(2.26.5+dfsg-1)
png_versions=(1.6.39-2+deb12u6 1.6.39-2+deb12u5)
# Each library is built once: its stamp in PREFIX says which version is there.
sdl_stamp=$prefix/.built-libsdl2-${sdl_versions[0]}
png_stamp=$prefix/.built-libpng1.6-${png_versions[0]}
gtest_stamp=$prefix/.built-googletest-$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none)
[[ -e $sdl_stamp && -e $png_stamp && -e $gtest_stamp ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

# The source packages come from the same mirror as the machine's binary packages: a deb-src
# entry beside each deb entry that has none.
add_deb_src() {
  local sources=(/etc/apt/sources.list.d/*.sources) list=/etc/apt/zoks-deb-src.tmp added=0
  : >"$list"
  for file in "${sources[@]}"; do
    [[ -e $file ]] || continue
    # Each stanza of a deb822 file whose Types has deb and not deb-src, again as deb-src.
    awk -v RS= -v ORS='\n\n' '
      /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && !/(^|\n)Types:[^\n]*deb-src/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file" >>"$list"
  done
  if [[ -e /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' /etc/apt/sources.list >"$list.old"
  else
    : >"$list.old"
  fi
  if [[ -s $list ]] && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources; then
    "${sudo[@]}" cp "$list" /etc/apt/sources.list.d/zoks-deb-src.sources
    added=1
  fi
  if [[ -s $list.old ]] && ! grep -qs '^[[:space:]]*deb-src' /etc/apt/sources.list; then
    "${sudo[@]}" cp "$list.old" /etc/apt/sources.list.d/zoks-deb-src.list
    added=1
  fi
  rm -f "$list" "$list.old"
  if [[ $added -eq 1 ]]; then
    echo "Added deb-src entries for the machine's own mirror; reading their index"
    "${sudo[@]}" apt-get update
  fi
}

# Fetches source package NAME at the first of its VERSIONS that the mirror gives, into the
# current folder; prints the unpacked folder.
fetch_source() {
  local name=$1; shift
  local version
  for version in "$@"; do
    if apt-get source --only-source "$name=$version" >>fetch.log 2>&1; then
      local upstream=${version%-*}
      upstream=${upstream#*:}
      ls -d "$name-${upstream%+*}"* 2>/dev/null | head -n 1
      return 0
    fi
    echo "apt-get source $name=$version failed; trying the version before it" >&2
  done
  # A mirror that has moved on past every pinned version still gives its own.
  version=$(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
  if [[ -n $version ]] && apt-get source --only-source "$name=$version" >>fetch.log 2>&1; then
    echo "warning: $name is built from $version, not from a pinned version (${*})" >&2
    local upstream=${version%-*}
    upstream=${upstream#*:}
    ls -d "$name-${upstream%+*}"* 2>/dev/null | head -n 1
    return 0
  fi
  echo "cannot fetch the source package $name (tried ${*} $version); see $(pwd)/fetch.log" >&2
  return 1
}

src=$prefix/src
rm -rf "$src"
mkdir -p "$src"
cd "$src"
if [[ ! -e $sdl_stamp || ! -e $png_stamp ]]; then
  add_deb_src
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" "${generator[@]}")

if [[ ! -e $sdl_stamp ]]; then
sdl=$(fetch_source libsdl2 "${sdl_versions[@]}")
# SDL2: the window through the Windows video driver (and the offscreen and dummy ones), sound
# through WASAPI, DirectSound or winmm (and the disk and dummy drivers); no DLL.
cmake -S "$sdl" -B "$src/sdl-build" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON \
  -DSDL_WASAPI=ON -DSDL_DIRECTX=ON -DSDL_RENDER_D3D=ON >sdl-configure.log
cmake --build "$src/sdl-build" -j "$jobs" >sdl-build.log
cmake --install "$src/sdl-build" >>sdl-build.log
touch "$sdl_stamp"
fi

if [[ ! -e $png_stamp ]]; then
png=$(fetch_source libpng1.6 "${png_versions[@]}")
# libpng against the mingw zlib of Debian's libz-mingw-w64-dev.
cmake -S "$png" -B "$src/png-build" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON >png-configure.log
cmake --build "$src/png-build" -j "$jobs" >png-build.log
cmake --install "$src/png-build" >>png-build.log
touch "$png_stamp"
fi

if [[ ! -e $gtest_stamp ]]; then
# GoogleTest (and GoogleMock) for zoks_tests.exe, from /usr/src/googletest.
cmake -S /usr/src/googletest -B "$src/gtest-build" "${common[@]}" -DBUILD_GMOCK=ON \
  -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON >gtest-configure.log
cmake --build "$src/gtest-build" -j "$jobs" >gtest-build.log
cmake --install "$src/gtest-build" >>gtest-build.log
touch "$gtest_stamp"
fi

rm -rf "$src"
