#!/bin/sh
# Starts setup in a pcrun window in build/run, which keeps its O.CNF between runs.
cd "$(dirname "$0")/.." || exit 1
mkdir -p build/run
cp -f build/host/bin/ODAMI.FNT build/run/ODAMI.FNT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display for a window here: 'make demo' renders a scripted tour of setup to PNG files instead"
  exit 0
fi
cd build/run && exec ../host/bin/pcrun --window -- ../host/bin/setup
