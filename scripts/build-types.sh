#!/usr/bin/env bash
# Builds the tree outside the presets, as a new user would, in every build
# type (none, Debug, Release, RelWithDebInfo, MinSizeRel) with g++ and with
# clang++, tests and benchmarks included, and runs each build's tests (the
# consumer tests, which build the tree again, are left to the presets).
# Each build lives in build/types/<compiler>-<type>; one line per build.
#   build-types.sh [JOBS]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
jobs=${1:-6}

bash scripts/setup.sh test || exit 1

broken=()
for compiler in gcc:g++ clang:clang++; do
  cc=${compiler%%:*} cxx=${compiler##*:}
  for type in none Debug Release RelWithDebInfo MinSizeRel; do
    dir=build/types/$cc-$type log=build/types/$cc-$type.log
    mkdir -p build/types
    build_type=$type
    [ "$type" = none ] && build_type=
    if cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
         -DCMAKE_BUILD_TYPE="$build_type" -DKX_BUILD_BENCH=ON >"$log" 2>&1 &&
       cmake --build "$dir" -j "$jobs" >>"$log" 2>&1; then
      result=$(ctest --test-dir "$dir" -LE consumers -j "$jobs" 2>&1 | tee -a "$log" |
               grep -E 'tests passed|tests failed' || echo "no test summary")
      grep -qE '^100% tests passed' <<<"$result" || broken+=("$cc $type")
      echo "$cc $type: built without warnings; $result"
    else
      broken+=("$cc $type (build)")
      echo "$cc $type: BUILD FAILED (see $log)"
    fi
  done
done

[ ${#broken[@]} -eq 0 ] || { echo "failing: ${broken[*]}"; exit 1; }
