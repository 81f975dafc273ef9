#!/bin/sh
# Installs the npm packages that package.json and package-lock.json pin (DOSBox-X for
# the DOS runs, the js-dos player for the browser edition, puppeteer-core for its test)
# by `npm ci` into build/node, with npm's download cache in build/npm-cache so that a
# rebuild installs offline. Install scripts stay off: nothing is fetched beyond the
# pinned packages (puppeteer-core drives Debian's Chromium and downloads no browser).
# Does nothing when build/node already holds what the lock file names.
set -e
cd "$(dirname "$0")/.."
dir=build/node
if cmp -s package-lock.json "$dir/package-lock.json" && [ -f "$dir/installed" ]; then
  exit 0
fi
rm -rf "$dir"
mkdir -p "$dir"
cp package.json package-lock.json "$dir/"
cd "$dir"
npm ci --cache ../npm-cache --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error
touch installed
