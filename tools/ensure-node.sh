#!/bin/sh
# Installs DOSBox-X for the DOS runs: the npm package pinned in tests/dos/package.json
# and package-lock.json, by `npm ci` into build/node, with npm's download cache in
# build/npm-cache so that a rebuild installs offline. Does nothing when build/node
# already holds what the lock file names.
set -e
cd "$(dirname "$0")/.."
dir=build/node
if cmp -s tests/dos/package-lock.json "$dir/package-lock.json" && [ -f "$dir/node_modules/emulators/package.json" ]; then
  exit 0
fi
mkdir -p "$dir"
cp tests/dos/package.json tests/dos/package-lock.json "$dir/"
cd "$dir"
npm ci --cache ../npm-cache --prefer-offline --no-audit --no-fund --loglevel=error
