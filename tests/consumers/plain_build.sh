#!/usr/bin/env bash
# shellcheck disable=SC2046 # pkg-config's flags are meant to split into words
# Configures, builds and installs the tree as the README's install example
# does, with no build type, on what looks like a machine without GoogleTest
# or Google Benchmark (both hidden from CMake, the benchmarks asked for):
# the configure says so and goes on, the build is the optimised one, and a
# C11 program links the installed libkxbounds through pkg-config.
#   plain_build.sh SOURCE_DIR C_COMPILER CXX_COMPILER GENERATOR
set -euo pipefail
source=$1 cc=$2 cxx=$3 generator=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! configured=$(cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DKX_GTEST_SOURCE="$work/no-googletest" \
     -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DKX_BUILD_BENCH=ON 2>&1); then
  echo "$configured"
  echo "FAIL: the configure without GoogleTest or Google Benchmark"
  exit 1
fi
for line in 'No build type given: building Release' 'GoogleTest not found .*: the tests are not built' \
            'Google Benchmark not found .*: the benchmarks are not built'; do
  grep -qE -- "-- $line\$" <<<"$configured" || fail "the configure does not say: $line"
done
cmake --build "$build" >/dev/null || { echo "FAIL: the build"; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: the install"; exit 1; }

grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" || fail "the build type is not Release"
# Every object of the libraries is compiled optimised, and so with the C
# library's checked calls.
commands=$(grep '"command"' "$build/compile_commands.json" | grep -E '/(bounds|display)/' || true)
[ -n "$commands" ] || fail "no compile command for the libraries"
unoptimised=$(grep -vcE -- ' -O[123s] ' <<<"$commands" || true)
[ "$unoptimised" -eq 0 ] || fail "$unoptimised of the libraries' sources compiled without optimisation"
unchecked=$(grep -vc -- ' -D_FORTIFY_SOURCE=2 ' <<<"$commands" || true)
[ "$unchecked" -eq 0 ] || fail "$unchecked of the libraries' sources compiled without _FORTIFY_SOURCE"
[ ! -e "$build/tests" ] || fail "test folders were configured"

export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name kxbounds.pc)")
"$cc" -std=c11 -Wall -Wextra -Werror -o "$work/calls" "$here/bounded_calls.c" $(pkg-config --cflags --libs kxbounds)
LD_LIBRARY_PATH=$(pkg-config --variable=libdir kxbounds) "$work/calls" | grep -q '^ok ' ||
  fail "the C11 program against the installed libkxbounds"

[ "$failures" -eq 0 ] || exit 1
echo "plain build: Release without GoogleTest or Google Benchmark, built, installed and linked"
