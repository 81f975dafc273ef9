#!/bin/sh
# run-dos.sh vga|ega|hercules: setup in a DOSBox window on the machine that matches the
# adapter, with the DOS programs on C: and the user's data directory, where make run
# keeps O.CNF too, as the current drive D:.
cd "$(dirname "$0")/.." || exit 1
. tools/setup-outcome.sh
case "$1" in
  vga) machine=vgaonly entry="VGA       640*480" row="the second: Down, then Enter" ;;
  ega) machine=ega entry="EGA       640*350" row="the third: Down, Down, then Enter" ;;
  hercules) machine=hercules entry="Hercules  640*400" row="the first: Enter" ;;
  *) echo "make run-dos: ADAPTER is vga, ega or hercules, not '$1'" >&2; exit 1 ;;
esac
mkdir -p "$data" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# E: holds the batch that runs setup and writes its exit status for this script.
printf '%s\r\n' '@echo off' 'copy c:\ODAMI.FNT d:\ >nul' 'c:\SETUP.COM' \
  'if errorlevel 255 goto s255' 'if errorlevel 1 goto other' 'echo 0>e:\STATUS.TXT' 'goto done' \
  ':s255' 'echo 255>e:\STATUS.TXT' 'goto done' ':other' 'echo other>e:\STATUS.TXT' \
  ':done' 'del d:\ODAMI.FNT' >"$work/RUN.BAT"
printf '[dosbox]\nmachine=%s\n[cpu]\ncycles=fixed 20000\n[autoexec]\nmount c "%s"\nmount d "%s"\nmount e "%s"\nd:\ncall e:\\RUN.BAT\nexit\n' \
  "$machine" "$(pwd)/build/dos" "$data" "$work" >"$work/dosbox.conf"
echo "make run-dos: DOSBox machine=$machine; in setup's adapter menu choose \"$entry\" ($row)"
dosbox -conf "$work/dosbox.conf" >/dev/null 2>&1
status=$(tr -d '\r\n ' <"$work/STATUS.TXT" 2>/dev/null)
case "$status" in
  "") echo "setup: DOSBox was closed before setup ended, nothing saved" ;;
  other) echo "setup: ended with an exit status from 1 to 254" >&2; exit 1 ;;
  *) ReportOutcome "$status" ;;
esac
