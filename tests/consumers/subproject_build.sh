#!/usr/bin/env bash
# Builds a parent project that adds this tree with add_subdirectory, with no
# build type, then runs its C program and the probe that the subproject
# built, on the module that it built.
#   subproject_build.sh SOURCE_DIR C_COMPILER CXX_COMPILER GENERATOR
set -euo pipefail
source=$1 cc=$2 cxx=$3 generator=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inside a parent, CMAKE_SOURCE_DIR and CMAKE_BINARY_DIR are the parent's:
# every path of this tree must come from its own folders, tests included.
if grep -rnE --include=CMakeLists.txt --include='*.cmake' --exclude-dir=build --exclude-dir=.git \
     '\$\{CMAKE_(SOURCE|BINARY)_DIR\}' "$source"; then
  echo "FAIL: paths taken from the top-level project's folders (use PROJECT_SOURCE_DIR or CMAKE_CURRENT_SOURCE_DIR)"
  exit 1
fi

cp "$here/parent/CMakeLists.txt" "$here/bounded_calls.c" "$work/"
ln -s "$source" "$work/libkxdisplay"
cmake -S "$work" -B "$work/build" -G "$generator" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/build" >/dev/null

output=$("$work/build/bin/bounded_calls")
[ "${output%% *}" = ok ] || { echo "FAIL: the parent's program printed: $output"; exit 1; }
module=$(find "$work/build" -name libkxdisplay.default.so)
output=$("$work/build/bin/kxprobe" "$module")
grep -q '28 slots filled, 7 empty' <<<"$output" || { echo "FAIL: the probe printed: $output"; exit 1; }
echo "subproject: module, probe and a parent program built and ran"
