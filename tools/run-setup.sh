#!/bin/sh
# run-setup.sh BIN: starts setup (the host programs of the folder BIN) in a pcrun window
# in the user's data directory and says how it ended.
bin="$(realpath "${1:?usage: run-setup.sh BIN}")" || exit 1
cd "$(dirname "$0")/.." || exit 1
. tools/setup-outcome.sh
RequireDisplay "make run" DISPLAY WAYLAND_DISPLAY || exit 1
mkdir -p "$data" || exit 1
# setup runs ODAMI.FNT from its current directory: the build's, for this run only.
cp -f "$bin/ODAMI.FNT" "$data/ODAMI.FNT" || exit 1
(cd "$data" && exec "$bin/pcrun" --window -- "$bin/setup")
status=$?
rm -f "$data/ODAMI.FNT"
if [ $status -eq 124 ]; then
  echo "setup: the window was closed, nothing saved"
  exit 0
fi
ReportOutcome $status
