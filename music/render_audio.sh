#!/bin/sh
# Renders docs/audio/tune3.wav ("tune3 30") and docs/audio/musicbox.wav on the emulated
# PC through pcrun --wav (44.1 kHz, 16-bit, mono) and keeps the first 20 seconds.
#   music/render_audio.sh HOST_BIN_DIR     (the host build's bin folder, with pcrun)
set -e
bin=${1:?usage: music/render_audio.sh HOST_BIN_DIR}
out=$(cd "$(dirname "$0")/.." && pwd)/docs/audio
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/pcrun" --wav tune3.wav -- "$bin/tune3" 30
"$bin/pcrun" --wav musicbox.wav -- "$bin/musicbox" > /dev/null
for name in tune3 musicbox; do
  python3 - "$name.wav" "$out/$name.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1]) as src, wave.open(sys.argv[2], "wb") as dst:
    dst.setparams(src.getparams())
    dst.writeframes(src.readframes(20 * src.getframerate()))
PY
done
