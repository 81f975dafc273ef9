# Sourced by run-setup.sh and run-dos.sh: the user's data directory, where setup runs and
# keeps O.CNF between runs (make clean never touches it), the check for a display, and
# what setup's exit status means for the user.
data="${XDG_DATA_HOME:-$HOME/.local/share}/odami"

# RequireDisplay TARGET VARIABLE...: returns 0 when one of the variables names a display
# for the window; else says so, with what to do instead, and returns 1.
RequireDisplay() {
  target=$1
  shift
  for variable in "$@"; do
    eval "value=\${$variable:-}"
    [ -n "$value" ] && return 0
  done
  if [ $# -eq 1 ]; then unset="$1 is not set"; else unset="neither $(echo "$*" | sed 's/ / nor /g') is set"; fi
  echo "$target: no display here ($unset) for setup's window;" >&2
  echo "  'make demo' renders a scripted tour of setup to PNG files instead" >&2
  return 1
}

# ReportOutcome STATUS: one line for the user; returns 0 when setup ended as a user
# ends it (saved or not), else STATUS.
ReportOutcome() {
  case $1 in
    0) echo "setup: saved ($data/O.CNF)" ;;
    255) echo "setup: left without saving" ;;
    *) echo "setup: ended with status $1" >&2; return "$1" ;;
  esac
}
