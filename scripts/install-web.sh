#!/usr/bin/env bash
# Installs what the web page needs: emscripten to build it, and to test it Chromium and node's
# playwright-core, which drives the system's Chromium (it downloads no browser of its own).
# playwright-core goes into the folder given (in the build tree, never the repository).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
node_dir=${1:?usage: install-web.sh NODE_PACKAGES_FOLDER}
playwright_version=1.56.1
bash "$here/install-deps.sh" web
installed=$(node -p "require('$node_dir/node_modules/playwright-core/package.json').version" 2>/dev/null || true)
if [[ "$installed" != "$playwright_version" ]]; then
  mkdir -p "$node_dir"
  echo "Installing playwright-core $playwright_version into $node_dir"
  (cd "$node_dir" && { [[ -f package.json ]] || echo '{"private": true}' > package.json; } &&
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error \
      "playwright-core@$playwright_version")
fi
