#!/usr/bin/env bash
# Installs the Debian packages that are missing: `install-deps.sh play` those of
# debian-packages-play.txt (building and playing the game), `install-deps.sh deb` those and the
# ones of debian-packages-deb.txt (making the package), `install-deps.sh web` the play list and
# debian-packages-web.txt (the web page), `install-deps.sh windows` the play list and
# debian-packages-windows.txt (the Windows build and its tests under Wine), without an argument
# every list (the tests, benchmark and fuzzers need debian-packages.txt too).
# A line "PACKAGE:COMMAND" asks for the package only when COMMAND is not on the PATH.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/debian-packages-play.txt")
case ${1:-} in
  play) ;;
  deb) lists+=("$here/debian-packages-deb.txt") ;;
  web) lists+=("$here/debian-packages-web.txt") ;;
  windows) lists+=("$here/debian-packages-windows.txt") ;;
  *) lists+=("$here/debian-packages.txt" "$here/debian-packages-deb.txt" "$here/debian-packages-web.txt"
             "$here/debian-packages-windows.txt") ;;
esac
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if [[ "$pkg" == *:* ]]; then
    command -v "${pkg#*:}" >/dev/null 2>&1 && continue
    pkg=${pkg%%:*}
  fi
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < <(cat "${lists[@]}")
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
"${sudo[@]}" apt-get update
# Another install may hold the package lock for a while (a second build, an update).
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y \
  --no-install-recommends "${missing[@]}"
