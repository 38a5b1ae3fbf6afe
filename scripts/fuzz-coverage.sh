#!/usr/bin/env bash
# Shows what the fuzz corpora reach of the bounded library: builds the fuzz
# targets with clang's source-based coverage (preset fuzz-coverage, no
# sanitizers), replays each target's corpus once, and prints line and branch
# coverage for every file of bounds/.
#   fuzz-coverage.sh [CORPUS_ROOT]   corpora in CORPUS_ROOT/<corpus>/
#                                    (default fuzz/corpus)
# Needs llvm-profdata and llvm-cov of clang's own version (Debian's llvm
# package).  The merged profile is kept in build/fuzz-coverage/ for
# `llvm-cov show`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
corpora=$(realpath "${1:-fuzz/corpus}")

targets=(bounded_calls_fuzzer tokenise_fuzzer scan_fuzzer print_fuzzer print_paged_fuzzer)
corpus_of() { [ "$1" = print_paged_fuzzer ] && echo print_fuzzer || echo "$1"; }

version=$(clang --version | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -n 1)
tool() {
  if command -v "$1-$version" >/dev/null; then echo "$1-$version"
  elif command -v "$1" >/dev/null; then echo "$1"
  else echo "$1 not found: install Debian's llvm-$version" >&2; exit 1
  fi
}
profdata=$(tool llvm-profdata)
cov=$(tool llvm-cov)

cmake --preset fuzz-coverage >/dev/null
cmake --build --preset fuzz-coverage
build=$root/build/fuzz-coverage
out=$build/out

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objects=()
for target in "${targets[@]}"; do
  corpus=$corpora/$(corpus_of "$target")
  [ -d "$corpus" ] || { echo "no corpus $corpus" >&2; exit 1; }
  # -runs=0: every input of the corpus once, then stop.
  (cd "$work" && LLVM_PROFILE_FILE="$work/$target-%p.profraw" "$out/$target" -runs=0 "$corpus") \
    >"$work/$target.log" 2>&1 || { tail -n 20 "$work/$target.log"; echo "$target failed on its corpus" >&2; exit 1; }
  echo "$target: $(find "$corpus" -type f | wc -l) inputs replayed"
  objects+=(-object "$out/$target")
done
"$profdata" merge -sparse "$work"/*.profraw -o "$build/fuzz.profdata"

# One line a file: lines covered and branches covered, as percentages with
# their counts.
"$cov" report -instr-profile="$build/fuzz.profdata" "${objects[@]:1}" "$root/bounds" |
  awk 'NF >= 13 && $1 != "Filename" {
    # Columns from the end: lines, missed, cover; branches, missed, cover.
    name = $1 == "TOTAL" ? "~all of bounds/" : "bounds/" $1
    printf "%-40s %8s of %5d lines %8s of %5d branches\n", name, $(NF-3), $(NF-5), $NF, $(NF-2)
  }' | LC_ALL=C sort | sed 's/^~/ /'
