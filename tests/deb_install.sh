#!/usr/bin/env bash
# The Debian package as a player gets it: built from this build with CPack, checked by lintian,
# installed with dpkg -i, the installed zoks played from PATH in a fresh home through a short
# scripted game, then removed with dpkg -r, which must leave nothing behind but the player's own
# files. It installs into the real system, so it runs only as root, one copy at a time (a lock),
# never over a zoks package that was there before, and never leaves the package installed.
# Exit status 77: skipped, with the reason.
# Args: BUILD_DIR SOURCE_DIR.
set -uo pipefail
build=$(cd "$1" && pwd)
skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[[ $(id -u) -eq 0 ]] || skip "installing a package with dpkg -i needs root"
grep -q '^ZOKS_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null &&
  skip "a sanitizer build is not for packaging; the plain build's run of this test covers it"
for tool in dpkg dpkg-deb cpack flock; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zoks-deb.XXXXXX")
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then
    dpkg_retry -r zoks >/dev/null 2>&1 || echo "warning: dpkg -r zoks failed; remove it by hand" >&2
  fi
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# dpkg waits for no one: while apt or another dpkg holds its lock, try again for a while.
dpkg_retry() {
  local out
  for _ in $(seq 180); do
    if out=$(dpkg "$@" 2>&1); then
      printf '%s\n' "$out"
      return 0
    fi
    if ! grep -q 'lock' <<<"$out"; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    sleep 5
  done
  printf '%s\n' "$out" >&2
  return 1
}

# One copy of this test at a time on the machine, whichever build it comes from.
lock=/run/lock/zoks-deb-test.lock
[[ -d /run/lock && -w /run/lock ]] || lock=/tmp/zoks-deb-test.lock
exec 9>"$lock"
flock -w 900 9 || fail "another copy of the package test held the lock for 15 minutes"

case $(dpkg-query -W -f='${db:Status-Status}' zoks 2>/dev/null) in
  "" | not-installed | config-files) ;;
  *) skip "a zoks package is installed already; this test would replace and then remove it" ;;
esac

# The package, built in a folder of this run's own.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
debs=("$work"/pkg/zoks_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no zoks_*.deb: $(ls "$work/pkg")"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "zoks_${version}_${arch}.deb" ]] || fail "the package is named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
  cat "$work/lintian.log"
else
  echo "note: lintian is not installed; the package was not checked by it"
fi

# What the package holds, as absolute paths: files and links, and its own folders.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' >"$work/contents"
grep -qx '/usr/games/zoks' "$work/contents" || fail "the package has no /usr/games/zoks"
# The demo games the idle title plays go with the artwork.
for demo in "$2"/demos/Demo*.keys; do
  grep -qx "/usr/share/games/zoks/$(basename "$demo")" "$work/contents" ||
    fail "the package has no /usr/share/games/zoks/$(basename "$demo")"
done

dpkg_retry -i "$deb" >"$work/install.log" || fail "dpkg -i: $(cat "$work/install.log")"
installed=1

# The installed game, from PATH, in a fresh home, started somewhere else than its folders.
home="$work/home"
mkdir -p "$home" "$work/elsewhere"
cat >"$work/keys.txt" <<'KEYS'
# Start level 1, let the well fill, answer n to playing again (and type n as a name, should the
# game ask for one).
3 Enter
KEYS
for t in $(seq 10 2 118); do echo "$t n" >>"$work/keys.txt"; done
printf '121 Esc\n130 Esc\n' >>"$work/keys.txt"
status=0
(cd "$work/elsewhere" && env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
  sh -c '[ "$(command -v zoks)" = /usr/games/zoks ] || { echo "zoks on PATH is $(command -v zoks)"; exit 3; }
         exec zoks --headless --monitor C --seed 1 --until 900 --keys "$0"' "$work/keys.txt") \
  >"$work/run.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the installed zoks ended with status $status: $(cat "$work/run.log")"
score="$home/.local/share/zoks/Score.dat"
[[ -f $score ]] || fail "no $score"
# Made empty at start-up, it holds the five records once the game has saved them at its end.
[[ $(stat -c %s "$score") -eq 70 ]] || fail "$score is not 70 bytes: the table was not saved"
[[ $(stat -c %a "$home/.local/share/zoks") == 700 ]] || fail "the player's folder is not 0700"
[[ -z $(ls -A "$work/elsewhere") ]] || fail "the game wrote into the folder it was started in"

dpkg_retry -r zoks >"$work/remove.log" || fail "dpkg -r: $(cat "$work/remove.log")"
installed=0
# Nothing of the package is left: no file, no link, and none of its own folders (shared ones
# such as /usr/share/icons/hicolor/16x16/apps stay when other packages use them).
left=()
while read -r path; do
  [[ -e $path || -L $path ]] || continue
  [[ -d $path && ! -L $path ]] && continue
  left+=("$path")
done <"$work/contents"
for folder in /usr/share/games/zoks /usr/share/doc/zoks; do
  [[ -e $folder ]] && left+=("$folder")
done
[[ ${#left[@]} -eq 0 ]] || fail "dpkg -r left: ${left[*]}"
# The player's table is still there.
[[ $(stat -c %s "$score") -eq 70 ]] || fail "removing the package touched $score"
echo "package test: ok ($(basename "$deb"))"
