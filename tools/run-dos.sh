#!/bin/sh
# run-dos.sh vga|ega|hercules: setup in a DOSBox window on the machine that matches the
# adapter, with the DOS programs on C: and the user's data directory, where make run
# keeps O.CNF too, as the current drive D:. Exit status: 0 when setup ended as a user
# ends it (saved or not, or DOSBox closed while it ran); 1 for no display, a wrong
# ADAPTER or setup's status 1 to 254; 3 when DOSBox did not start or failed; 4 when
# DOSBox ended without running setup.
cd "$(dirname "$0")/.." || exit 1
. tools/setup-outcome.sh
case "$1" in
  vga) machine=vgaonly entry="VGA       640*480" row="the second: Down, then Enter" ;;
  ega) machine=ega entry="EGA       640*350" row="the third: Down, Down, then Enter" ;;
  hercules) machine=hercules entry="Hercules  640*400" row="the first: Enter" ;;
  *) echo "make run-dos: ADAPTER is vga, ega or hercules, not '$1'" >&2; exit 1 ;;
esac
# DOSBox 0.74's SDL draws on X11 only; without it, SDL would fall back to drawing in
# this terminal (libcaca) and read its keys.
RequireDisplay "make run-dos" DISPLAY || exit 1
export SDL_VIDEODRIVER=x11
mkdir -p "$data" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# E: holds the batch that runs setup and writes, for this script, that setup started
# and its exit status.
printf '%s\r\n' '@echo off' 'copy c:\ODAMI.FNT d:\ >nul' 'echo started>e:\STARTED.TXT' 'c:\SETUP.COM' \
  'if errorlevel 255 goto s255' 'if errorlevel 1 goto other' 'echo 0>e:\STATUS.TXT' 'goto done' \
  ':s255' 'echo 255>e:\STATUS.TXT' 'goto done' ':other' 'echo other>e:\STATUS.TXT' \
  ':done' 'del d:\ODAMI.FNT' >"$work/RUN.BAT"
printf '[dosbox]\nmachine=%s\n[cpu]\ncycles=fixed 20000\n[autoexec]\nmount c "%s"\nmount d "%s"\nmount e "%s"\nd:\ncall e:\\RUN.BAT\nexit\n' \
  "$machine" "$(pwd)/build/dos" "$data" "$work" >"$work/dosbox.conf"
echo "make run-dos: DOSBox machine=$machine; in setup's adapter menu choose \"$entry\" ($row)"
dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1
ran=$?
# DOSBox ends with status 0 even when it gives up ("Exit to error: ..."): its own words
# and the batch's files tell how far it got.
failure=$(grep -a '^Exit to error' "$work/dosbox.log")
[ $ran -ne 0 ] && [ -z "$failure" ] && failure=$(tail -n 5 "$work/dosbox.log")
status=$([ -e "$work/STATUS.TXT" ] && tr -d '\r\n ' <"$work/STATUS.TXT")
# Says WHAT on standard error with DOSBox's own lines (or the last of them) below it.
DosboxSaid() {
  echo "make run-dos: $1; it said:" >&2
  echo "${failure:-$(tail -n 5 "$work/dosbox.log")}" | sed 's/^/  /' >&2
}
if [ -z "$status" ] && [ ! -e "$work/STARTED.TXT" ]; then
  [ -n "$failure" ] && { DosboxSaid "DOSBox did not start (status $ran)"; exit 3; }
  DosboxSaid "DOSBox ended without running setup"
  exit 4
fi
if [ -z "$status" ] && [ -n "$failure" ]; then
  DosboxSaid "DOSBox failed while setup ran, nothing saved"
  exit 3
fi
case "$status" in
  "") echo "setup: DOSBox was closed before setup ended, nothing saved" ;;
  other) echo "setup: ended with an exit status from 1 to 254" >&2; exit 1 ;;
  *) ReportOutcome "$status" ;;
esac
