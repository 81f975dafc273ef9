#!/bin/sh
# Installs the Debian packages the build and tests need, and any extra ones named as
# arguments (make fuzz adds clang's). As root it installs what is missing; otherwise it
# prints the exact command and stops.
set -e
PACKAGES="g++ g++-multilib cmake make python3 libgtest-dev libsdl2-dev libpng-dev nlohmann-json3-dev dosbox xvfb xauth $*"
# Node.js and npm run DOSBox-X for the DOS tests; a Node that came with its own npm
# (not Debian's packages) serves as well.
command -v node >/dev/null && command -v npm >/dev/null || PACKAGES="$PACKAGES nodejs npm"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages:$missing"
  echo "install them with: sudo apt-get update && sudo apt-get install -y --no-install-recommends$missing"
  exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
