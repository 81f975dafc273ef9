# Sourced by run-setup.sh and run-dos.sh: the user's data directory, where setup runs and
# keeps O.CNF between runs (make clean never touches it), and what setup's exit status
# means for the user.
data="${XDG_DATA_HOME:-$HOME/.local/share}/odami"

# ReportOutcome STATUS: one line for the user; returns 0 when setup ended as a user
# ends it (saved or not), else STATUS.
ReportOutcome() {
  case $1 in
    0) echo "setup: saved ($data/O.CNF)" ;;
    255) echo "setup: left without saving" ;;
    *) echo "setup: ended with status $1" >&2; return "$1" ;;
  esac
}
