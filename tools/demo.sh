#!/bin/sh
# Renders a scripted tour of setup (every menu and dialog) on three adapters to PNG
# files under build/demo/, each in a scratch directory of its own.
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
out="$root/build/demo"
rm -rf "$out"
mkdir -p "$out"
status=0
for tour in tools/demo/*.keys; do
  name=$(basename "$tour" .keys)
  work="$out/work-$name"
  mkdir -p "$work"
  cp build/host/bin/ODAMI.FNT "$work/"
  (cd "$work" && "$root/build/host/bin/pcrun" --keys "@$root/$tour" -- "$root/build/host/bin/setup" >/dev/null)
  code=$?
  # The tours leave setup with Alt-X (255) or save (0).
  if [ $code -ne 255 ] && [ $code -ne 0 ]; then
    echo "demo $name: setup ended with status $code"
    status=1
  fi
  for shot in "$work"/*.png; do
    [ -e "$shot" ] && mv "$shot" "$out/$name-$(basename "$shot")"
  done
  rm -rf "$work"
done
echo "demo screenshots: $out ($(ls "$out" | wc -l) files)"
exit $status
