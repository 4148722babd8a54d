#!/usr/bin/env bash
# What each make step asks apt to install: `make deb` the game's packages and the packaging ones
# only (not the tests', the web page's emscripten or Chromium), `make play` the game's alone.
# scripts/install-deps.sh runs against stand-ins for dpkg-query (nothing is installed) and
# apt-get (which writes down what it was asked for), so nothing is installed for real.
# Args: BUILD_DIR SOURCE_DIR.
set -uo pipefail
src=$(cd "$2" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/zoks-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
[ "$1" = update ] && exit 0
for a in "$@"; do case $a in -* | install | *=*) ;; *) echo "$a" >>"$ZOKS_ASKED" ;; esac; done
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
chmod +x "$work/bin/"*

# The packages of the lists, as install-deps.sh reads them (a "PACKAGE:COMMAND" line asks for
# PACKAGE only when COMMAND is not on the PATH).
listed() {
  local f line
  for f in "$@"; do
    grep -v '^[[:space:]]*\(#\|$\)' "$src/scripts/$f" | while read -r line; do
      if [[ $line == *:* ]]; then
        PATH="$work/bin:/usr/bin:/bin" command -v "${line#*:}" >/dev/null 2>&1 || echo "${line%%:*}"
      else
        echo "$line"
      fi
    done
  done | sort -u
}
asked() {
  rm -f "$work/asked"
  touch "$work/asked"
  ZOKS_ASKED="$work/asked" PATH="$work/bin:/usr/bin:/bin" bash "$src/scripts/install-deps.sh" "$@" \
    >"$work/deps.log" 2>&1 || fail "install-deps.sh $*: $(cat "$work/deps.log")"
  sort -u "$work/asked"
}

# Each make step calls install-deps.sh with its list.
step_list() {
  make -n -C "$src" "$1" BUILD="$work/b" DEB_BUILD="$work/d" 2>/dev/null |
    sed -n 's/.*install-deps\.sh *\([a-z]*\).*/\1/p' | head -n 1
}
[[ $(step_list deb) == deb ]] || fail "make deb does not install the deb list: $(make -n -C "$src" deb | head -n 3)"
[[ $(step_list build-game) == play ]] || fail "make play does not install the play list alone"

got=$(asked deb)
want=$(listed debian-packages-play.txt debian-packages-deb.txt)
[[ $got == "$want" ]] || fail "install-deps.sh deb asks for: $(echo $got); wanted: $(echo $want)"
for heavy in emscripten chromium nodejs libgtest-dev xvfb; do
  grep -qx "$heavy" <<<"$got" && fail "install-deps.sh deb asks for $heavy"
done
got=$(asked play)
want=$(listed debian-packages-play.txt)
[[ $got == "$want" ]] || fail "install-deps.sh play asks for: $(echo $got); wanted: $(echo $want)"
# make windows: the game's packages and the cross-build's, not the tests' or the web page's.
[[ $(step_list windows) == windows ]] || fail "make windows does not install the windows list"
got=$(asked windows)
want=$(listed debian-packages-play.txt debian-packages-windows.txt)
[[ $got == "$want" ]] || fail "install-deps.sh windows asks for: $(echo $got); wanted: $(echo $want)"
# Without a list named, every list: the tests need them all.
got=$(asked)
want=$(listed debian-packages-play.txt debian-packages-deb.txt debian-packages.txt debian-packages-web.txt \
  debian-packages-windows.txt)
[[ $got == "$want" ]] || fail "install-deps.sh asks for: $(echo $got); wanted: $(echo $want)"
echo "package lists: ok"
