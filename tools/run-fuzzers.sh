#!/bin/sh
# Runs every fuzz target of a fuzz build for SECONDS each, starting from its seeds in
# tests/fuzz/corpus/<target> (the inputs a run keeps go to BUILD/fuzz-runs/corpus, not
# into the tree), the key storm for as long, the save faults at every failure point then
# in chains for as long, and the storm of writers of one O.CNF for as long; then prints
# what each did. Ends with status 1 when any of
# them found a fault, naming the input that shows it.
#   tools/run-fuzzers.sh BUILD SECONDS      (FUZZ_SEED picks the seed of the storm and the chains)
cd "$(dirname "$0")/.." || exit 1
build=$(realpath "$1")
seconds=$2
seed=${FUZZ_SEED:-$(date +%s)}
seeds=$(pwd)/tests/fuzz/corpus
runs=$build/fuzz-runs
mkdir -p "$runs/artifacts"

# At most one job a core at a time: every target gets its SECONDS of a whole core.
cores=$(nproc)
pids=""
started=0
start() {
  name=$1
  shift
  "$@" >"$runs/$name.log" 2>&1 &
  pids="$pids $!:$name"
  started=$((started + 1))
  [ $((started % cores)) -eq 0 ] && finish
}
failed=""
finish() {
  for entry in $pids; do
    wait "${entry%%:*}" || failed="$failed ${entry#*:}"
  done
  pids=""
}

for fuzzer in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$fuzzer" _fuzz)
  mkdir -p "$runs/corpus/$name"
  start "$name" "$fuzzer" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$runs/artifacts/$name-" "$runs/corpus/$name" "$seeds/$name"
done
start key_storm "$build/tests/fuzz/key_storm" --seed "$seed" --seconds "$seconds"
start save_faults "$build/tests/fuzz/save_faults" --every 1 --seed "$seed" --seconds "$seconds"
start save_storm python3 -m tests.fuzz.save_storm --bin "$build/bin" --seed "$seed" --seconds "$seconds"
finish

printf '%-15s %12s %9s %9s %9s %8s\n' target executions exec/s edges features corpus
for fuzzer in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$fuzzer" _fuzz)
  log=$runs/$name.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  edges=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  features=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  corpus=$(echo "$last" | sed -n 's/.* corp: \([0-9]*\).*/\1/p')
  printf '%-15s %12s %9s %9s %9s %8s\n' "$name" "${executions:-?}" "${speed:-?}" "${edges:-?}" "${features:-?}" "${corpus:-?}"
done
tail -n 1 "$runs/key_storm.log"
tail -n 1 "$runs/save_faults.log"
tail -n 1 "$runs/save_storm.log"

status=0
for name in $failed; do
  echo "$name found a fault (log: $runs/$name.log):"
  grep -E 'fuzz check failed|ERROR: |SUMMARY|Test unit written|replay with|settings lost after|save_storm: round' "$runs/$name.log" | head -n 8
  status=1
done
exit $status
