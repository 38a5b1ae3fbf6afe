#!/usr/bin/env bash
# Builds the release configuration and runs the benchmark program, which ends
# with the table of median ratios against their goals.  Arguments go to the
# program (Google Benchmark flags, e.g. --benchmark_filter=memcpy).  Set
# KX_BENCH_CPU to a core number to keep the run on that core.
#
# --instructions (first): runs the print and scan rows once each under
# callgrind instead, a fixed number of calls a row, and prints instructions
# per call for ours and the C library side by side.  Counts do not move with
# the machine's load as times do.  Further arguments still go to the program
# (a --benchmark_filter=. counts every row).
#
# --baseline=PATH (anywhere, either form): the print rows also run the
# snprintf_s of another build of the module, PATH, beside this build's.
#
# KX_BENCH_BUILD_DIR=DIR: the program of another configured build instead,
# built there first; e.g. the portable one:
#   cmake --preset portable -B build/portable-bench -DKX_BUILD_BENCH=ON
#   KX_BENCH_BUILD_DIR=build/portable-bench scripts/run-bench.sh --instructions
set -euo pipefail

cd "$(dirname "$0")/.."
if [[ -n "${KX_BENCH_BUILD_DIR:-}" ]]; then
  cmake --build "$KX_BENCH_BUILD_DIR" --target kxbench
  bench=$KX_BENCH_BUILD_DIR/out/kxbench
else
  cmake --preset release >/dev/null
  cmake --build --preset release --target kxbench
  bench=build/release/out/kxbench
fi

if [[ "${1:-}" == --instructions ]]; then
  shift
  if ! command -v valgrind >/dev/null; then
    echo "run-bench.sh: --instructions needs valgrind (apt-get install valgrind)" >&2
    exit 1
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # Each row's loop leaves one dump, counts.N, labelled
  # "kxbench <iterations> <benchmark>"; the program's own output ends with
  # the rows' pairs and the call floor's benchmark.
  if ! valgrind --tool=callgrind --callgrind-out-file="$work/counts" "$bench" --instructions "$@" \
      >"$work/run" 2>"$work/valgrind"; then
    cat "$work/run" "$work/valgrind" >&2
    exit 1
  fi
  shopt -s nullglob
  dumps=("$work"/counts.*)
  awk -F'\t' '
    FNR == 1 { label = "" }
    /^desc: Trigger: Client Request: kxbench / {
      split($0, words, " ")
      iterations = words[6]
      label = words[7]
      ran[label] = 1
    }
    /^totals: / && label != "" && iterations > 0 {
      split($0, words, " ")
      perIteration[label] = words[2] / iterations
    }
    function shown(name, calls) {
      return name in perIteration ? sprintf("%.1f", perIteration[name] / calls) : "-"
    }
    /^pair\t/ && ($5 in ran) {
      if (!header) {
        printf "\nInstructions per call under callgrind, ours against the reference\n"
        printf "%-26s %-16s %12s %12s %7s\n", "row", "reference", "ours", "reference", "ratio"
        header = 1
      }
      ratio = ($4 in perIteration) && ($5 in perIteration) && perIteration[$5] > 0 \
        ? sprintf("%.3f", perIteration[$4] / perIteration[$5]) : "-"
      printf "%-26s %-16s %12s %12s %7s\n", $2, $3, shown($4, $6), shown($5, $6), ratio
    }
    /^floor\t/ && ($2 in perIteration) {
      printf "call floor: %.1f instructions per iteration of an empty four-argument library call through the same loop\n",
        perIteration[$2]
    }
  ' "${dumps[@]}" "$work/run"
  exit 0
fi

if [[ -n "${KX_BENCH_CPU:-}" ]]; then
  exec taskset -c "$KX_BENCH_CPU" "$bench" "$@"
fi
exec "$bench" "$@"
