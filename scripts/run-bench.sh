#!/usr/bin/env bash
# Builds the release configuration and runs the benchmark program, which ends
# with the table of median ratios against their goals.  Arguments go to the
# program (Google Benchmark flags, e.g. --benchmark_filter=memcpy).  Set
# KX_BENCH_CPU to a core number to keep the run on that core.
set -euo pipefail

cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target kxbench

bench=build/release/out/kxbench
if [[ -n "${KX_BENCH_CPU:-}" ]]; then
  exec taskset -c "$KX_BENCH_CPU" "$bench" "$@"
fi
exec "$bench" "$@"
