#!/usr/bin/env bash
# The long float differential, not part of the tests: doubles drawn as in
# the differential test, printed by the engine and by the C library's
# snprintf, byte for byte, on several cores at once, each with a seed of its
# own, the four rounding modes in turn.  Builds the release configuration.
#
#   float-long-run.sh [CASES] [JOBS] [LOCALE]
#       CASES in all (default 1000000000), on JOBS cores (default: all, at
#       most 8), with LC_NUMERIC set to LOCALE (default C; the tests build
#       de_DE.UTF-8 and ps_AF.UTF-8 in build/release/tests/locales, which
#       LOCPATH then names).
#
# Prints each job's figures and the total; exits non-zero on any difference.
set -euo pipefail
cd "$(dirname "$0")/.."

cases=${1:-1000000000}
jobs=${2:-$(nproc)}
locale=${3:-C}
[ "$jobs" -le 8 ] || jobs=8
[[ $cases =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [CASES] [JOBS]" >&2; exit 2; }

cmake --preset release >/dev/null
cmake --build --preset release --target float_long_run >/dev/null
run=build/release/out/float_long_run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
modes=(nearest upward downward towardzero)
each=$((cases / jobs))
pids=()
for ((job = 0; job < jobs; ++job)); do
  share=$each
  [ "$job" -ne 0 ] || share=$((cases - each * (jobs - 1)))
  "$run" $((0x10000 + job)) "$share" "${modes[job % 4]}" "$locale" >"$work/$job" 2>&1 &
  pids+=($!)
done
status=0
for ((job = 0; job < jobs; ++job)); do
  wait "${pids[job]}" || status=1
  echo "job $job (${modes[job % 4]}): $(tail -n 1 "$work/$job")"
  grep -v '^cases ' "$work/$job" || true
done
awk '/^cases / { cases += $2; differences += $4 } END { printf "total: cases %d differences %d\n", cases, differences }' \
  "$work"/*
exit $status
