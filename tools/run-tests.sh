#!/bin/sh
# Runs every test (the host GoogleTest suites, the generators' tests, the DOSBox and
# DOSBox-X runs, the browser test and the goldens) and ends with one summary line;
# fails when any test fails.
cd "$(dirname "$0")/.." || exit 1
log=build/test.log
{ ctest --preset host; echo $? > build/test.status; } 2>&1 | tee "$log"
status=$(cat build/test.status)
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/')
if [ -n "$total" ]; then
  echo "make test: $((total - failed)) passed, $failed failed"
else
  echo "make test: no test summary (ctest status $status)"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
