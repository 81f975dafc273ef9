// DOS's break and critical-error vectors, held by setup from the adapter menu until it
// leaves graphics mode.
#pragma once

// While graphics mode shows, a Ctrl-Break must not end setup (and leave the screen
// in graphics), nor DOS ask "Abort, Retry, Fail?" over the screen: a critical error
// fails the DOS call, and the save takes its "not saved" way. Nor may DOS echo "^C"
// over it: DOS is not told of Ctrl-Break, and with BREAK off it looks for a Ctrl-C
// only at console calls, which setup does not make here (its keys come from the BIOS).
// The adapter menu reads its keys from the BIOS too, so DOS, told of a Ctrl-Break
// there, would keep it and write "^C" at its next check, over the main screen or
// after setup.
void HoldBreakAndCriticalErrors();
// Gives back the vectors and the BREAK setting as found (nothing when none are held).
void ReleaseBreakAndCriticalErrors();
