#!/usr/bin/env bash
# Builds a parent project that carries this tree, with no build type: added
# with add_subdirectory, or fetched with FetchContent from an archive of the
# tree.  Then runs its C program (against the module), the probe that the
# subproject built on the module that it built, and its C++ program, which
# needs only libkxbounds.so.1 beside the compiler's runtime and keeps the C
# library's wctomb.
#   subproject_build.sh subdirectory|fetch_content SOURCE_DIR C_COMPILER CXX_COMPILER GENERATOR
set -euo pipefail
how=$1 source=$2 cc=$3 cxx=$4 generator=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=link_checks.sh
source "$here/link_checks.sh"

# Inside a parent, CMAKE_SOURCE_DIR and CMAKE_BINARY_DIR are the parent's:
# every path of this tree must come from its own folders, tests included.
if grep -rnE --include=CMakeLists.txt --include='*.cmake' --exclude-dir=build --exclude-dir=.git \
     '\$\{CMAKE_(SOURCE|BINARY)_DIR\}' "$source"; then
  echo "FAIL: paths taken from the top-level project's folders (use PROJECT_SOURCE_DIR or CMAKE_CURRENT_SOURCE_DIR)"
  exit 1
fi

cp "$here/parent/CMakeLists.txt" "$here/bounded_calls.c" "$here/package/bounded_calls.cpp" "$work/"
options=()
if [ "$how" = fetch_content ]; then
  # The tree without what builds leave in it: build/, and the obj-* folders
  # of a Debian package build, which runs this test from inside one.
  tar -C "$source" --exclude=./build --exclude=./.git --exclude='./obj-*' -czf "$work/libkxdisplay.tar.gz" .
  options=(-DKX_PARENT_ARCHIVE="$work/libkxdisplay.tar.gz")
else
  ln -s "$source" "$work/libkxdisplay"
fi
cmake -S "$work" -B "$work/build" -G "$generator" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  "${options[@]}" >/dev/null
cmake --build "$work/build" >/dev/null

output=$("$work/build/bin/bounded_calls")
[ "${output%% *}" = ok ] || fail "the parent's C program printed: $output"
module=$(find "$work/build" -name libkxdisplay.default.so)
output=$("$work/build/bin/kxprobe" "$module")
grep -q '28 slots filled, 7 empty' <<<"$output" || fail "the probe printed: $output"
output=$("$work/build/bin/bounded_calls_cpp")
[ "$output" = ok ] || fail "the parent's C++ program printed: $output"
needs_only "$work/build/bin/bounded_calls_cpp" "$(runtime_of "$cxx" "$work")" libkxbounds.so.1

[ "$failures" -eq 0 ] || exit 1
echo "subproject ($how): module, probe, libkxbounds and the parent's programs built and ran"
