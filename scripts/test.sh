#!/usr/bin/env bash
# Builds every configuration and runs every test: the default build (g++),
# clang with AddressSanitizer and UBSan, clang with ThreadSanitizer, the
# 64-bit Arm cross build under qemu, g++ with the device's C library paths
# (standard calls only) on glibc, a g++ Debug build outside the presets,
# and a short run of each fuzz target.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test || exit 1

passed=0 failed=0 broken=()
# count_results LOG: adds the passed and failed counts of a ctest log.
count_results() {
  local summary total bad
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$1" | tail -1)
  if [ -n "$summary" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
}

for preset in release sanitize tsan arm64 portable; do
  echo "==== $preset"
  log=build/$preset-ctest.log
  mkdir -p build
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
    broken+=("$preset (build)")
    continue
  fi
  ctest --preset "$preset" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || broken+=("$preset")
  count_results "$log"
done

# One configuration outside the presets, as a new user builds it: g++ with
# the Debug build type.  The consumer tests are left to the release run.
echo "==== debug (g++, no preset)"
if cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=gcc \
     -DCMAKE_CXX_COMPILER=g++ >/dev/null && cmake --build build/debug; then
  ctest --test-dir build/debug -LE consumers -j 4 --output-on-failure 2>&1 | tee build/debug-ctest.log
  [ "${PIPESTATUS[0]}" -eq 0 ] || broken+=(debug)
  count_results build/debug-ctest.log
else
  broken+=("debug (build)")
fi

if [ -f scripts/run-fuzz.sh ]; then
  echo "==== fuzz"
  if bash scripts/run-fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); broken+=(fuzz); fi
fi

echo
[ ${#broken[@]} -eq 0 ] || echo "failing: ${broken[*]}"
echo "tests: $passed passed, $failed failed"
[ ${#broken[@]} -eq 0 ]
