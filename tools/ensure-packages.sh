#!/bin/sh
# Installs the Debian packages that a make target needs: each argument is a set (dos,
# host, node, test) or a package's own name (make fuzz adds clang's, make dist mtools).
# As root it installs what is missing; otherwise it prints the exact command and stops.
set -e
# Node.js and npm install the npm packages (make web, the DOS and browser tests); a
# Node that came with its own npm (not Debian's packages) serves as well.
node_packages() { command -v node >/dev/null && command -v npm >/dev/null || echo "nodejs npm"; }
PACKAGES=""
for wanted in "$@"; do
  case "$wanted" in
    dos) PACKAGES="$PACKAGES g++ g++-multilib cmake make python3" ;;
    host) PACKAGES="$PACKAGES g++ cmake make python3 libsdl2-dev libpng-dev nlohmann-json3-dev" ;;
    node) PACKAGES="$PACKAGES $(node_packages)" ;;
    test) PACKAGES="$PACKAGES libgtest-dev dosbox xvfb xauth mtools" ;;
    *) PACKAGES="$PACKAGES $wanted" ;;
  esac
done
missing=""
for p in $PACKAGES; do
  case " $missing " in *" $p "*) continue ;; esac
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
