#!/usr/bin/env bash
# Builds the fuzz configuration and runs each fuzz target for a short, fixed
# time (KX_FUZZ_SECONDS, default 20) from its seed inputs in
# fuzz/corpus/<target>/.  The seeds are copied to a temporary folder first, so
# that what the fuzzer adds stays out of the repository.  An input that makes
# a target fail is kept under build/fuzz/findings/ to be replayed (run the
# target with the file as its argument).  Exits non-zero when any target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${KX_FUZZ_SECONDS:-20}
targets=(bounded_calls_fuzzer tokenise_fuzzer scan_fuzzer print_fuzzer)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$root/build/fuzz/findings
failed=()

for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  cp "$root/fuzz/corpus/$target"/* "$corpus"/
  echo "==== $target, $seconds s"
  log=$work/$target.log
  if (cd "$work" && "$root/build/fuzz/out/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "$corpus") >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
  else
    tail -n 40 "$log"
    mkdir -p "$findings"
    cp "$work/$target"-* "$findings"/ 2>/dev/null || true
    echo "$target failed; inputs kept in $findings"
    failed+=("$target")
  fi
done

[ ${#failed[@]} -eq 0 ] || { echo "failing fuzz targets: ${failed[*]}"; exit 1; }
