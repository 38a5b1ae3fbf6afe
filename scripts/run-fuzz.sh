#!/usr/bin/env bash
# Builds the fuzz configuration and runs every fuzz target from its corpus in
# fuzz/corpus/<corpus>/ (the paged print target shares the print corpus).
#
#   run-fuzz.sh                 each target in turn for a short, fixed time
#                               (KX_FUZZ_SECONDS, default 20); what the
#                               fuzzer adds stays out of the repository.
#   run-fuzz.sh --long MINUTES  every target at once for MINUTES; then each
#                               corpus and what its targets added are merged
#                               (-merge=1) into the smallest set that reaches
#                               the same coverage, which replaces the corpus.
#
# An input that makes a target fail is kept under build/fuzz/findings/ to be
# replayed (run the target with the file as its argument).  Exits non-zero
# when any target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

minutes=
case ${1:-} in
  --long)
    minutes=${2:-}
    [[ $minutes =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [--long MINUTES]" >&2; exit 2; } ;;
  "") ;;
  *) echo "usage: $0 [--long MINUTES]" >&2; exit 2 ;;
esac

seconds=${KX_FUZZ_SECONDS:-20}
[ -z "$minutes" ] || seconds=$((minutes * 60))
targets=(bounded_calls_fuzzer tokenise_fuzzer scan_fuzzer print_fuzzer print_paged_fuzzer)
corpus_of() { [ "$1" = print_paged_fuzzer ] && echo print_fuzzer || echo "$1"; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$root/build/fuzz/findings
out=$root/build/fuzz/out
failed=()

# fuzz TARGET: runs it for $seconds from its corpus; new inputs go to
# $work/TARGET, its log to $work/TARGET.log.
fuzz() {
  local target=$1
  mkdir -p "$work/$target"
  (cd "$work" && "$out/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$target-" "$work/$target" "$root/fuzz/corpus/$(corpus_of "$target")") \
    >"$work/$target.log" 2>&1
}

# report TARGET STATUS: the run's figures, or the failure and its inputs.
report() {
  local target=$1 status=$2
  echo "==== $target, $seconds s"
  if [ "$status" -eq 0 ]; then
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$target.log" || true
  else
    tail -n 40 "$work/$target.log"
    mkdir -p "$findings"
    cp "$work/$target"-* "$findings"/ 2>/dev/null || true
    echo "$target failed; inputs kept in $findings"
    failed+=("$target")
  fi
}

if [ -z "$minutes" ]; then
  for target in "${targets[@]}"; do
    status=0
    fuzz "$target" || status=$?
    report "$target" "$status"
  done
else
  declare -A pids
  for target in "${targets[@]}"; do
    fuzz "$target" &
    pids[$target]=$!
  done
  for target in "${targets[@]}"; do
    status=0
    wait "${pids[$target]}" || status=$?
    report "$target" "$status"
  done
  # Each corpus minimised over itself and everything its targets added:
  # the inputs that reach the library's edges for its first target, then
  # those that reach more for each other target of the same corpus (the
  # paged print target reaches code that the print target's build leaves
  # out).  Inputs are kept for the edges they reach, not for how often
  # they pass them (-use_counters=0): that keeps a corpus to a few hundred
  # small files.
  for corpus in $(for target in "${targets[@]}"; do corpus_of "$target"; done | sort -u); do
    users=() grown=()
    for target in "${targets[@]}"; do
      if [ "$(corpus_of "$target")" = "$corpus" ]; then
        users+=("$target")
        grown+=("$work/$target")
      fi
    done
    merged=$work/merged-$corpus
    mkdir -p "$merged"
    status=0
    for target in "${users[@]}"; do
      "$out/$target" -merge=1 -use_counters=0 "$merged" "$root/fuzz/corpus/$corpus" "${grown[@]}" \
        >>"$work/merge-$corpus.log" 2>&1 || status=$?
    done
    if [ "$status" -eq 0 ]; then
      rm -rf "$root/fuzz/corpus/$corpus"
      mv "$merged" "$root/fuzz/corpus/$corpus"
      echo "corpus $corpus: $(find "$root/fuzz/corpus/$corpus" -type f | wc -l) files," \
           "$(cat "$root/fuzz/corpus/$corpus"/* | wc -c) bytes"
    else
      tail -n 20 "$work/merge-$corpus.log"
      echo "corpus $corpus: merge failed, left as it was"
      failed+=("merge $corpus")
    fi
  done
fi

[ ${#failed[@]} -eq 0 ] || { echo "failing fuzz targets: ${failed[*]}"; exit 1; }
