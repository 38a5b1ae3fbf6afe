#!/usr/bin/env bash
# Builds every configuration and runs every test: the default build (g++),
# clang with AddressSanitizer and UBSan, clang with ThreadSanitizer, the
# 64-bit Arm cross build under qemu, g++ with the device's C library paths
# (standard calls only) on glibc, a g++ Debug build outside the presets,
# the Debian packages and a short run of each fuzz target.
#
# The last line, read by CI, is "tests: N passed, M failed" alone; the line
# before it names the configurations that failed and how.  A configuration
# that does not configure or build counts as one failed test.  Each configuration's
# results are also written as JUnit XML to build/junit/NAME.xml (ctest's
# own report; one failed test case where a step before the tests failed).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

bash scripts/setup.sh test || exit 1

root=$PWD
logs=$root/build/logs
junit=$root/build/junit
mkdir -p "$logs" "$junit"
rm -f "$junit"/*.xml

passed=0 failed=0 failing=()

# xml_text: standard input as XML character data, without the control
# characters that XML forbids.
xml_text() {
  tr -d '\000-\010\013\014\016-\037' | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'
}

# junit_single NAME STEP passed|failed LOG: a report with one test case, for
# a step that is not a ctest run (a configure or build that failed, the
# fuzz run); a failure carries the end of the step's log.
junit_single() {
  local name=$1 step=$2 outcome=$3 log=$4 failures=0
  [ "$outcome" = failed ] && failures=1
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuite name=\"$name\" tests=\"1\" failures=\"$failures\" errors=\"0\" skipped=\"0\">"
    echo "  <testcase name=\"$step\" classname=\"$name\">"
    if [ "$failures" -eq 1 ]; then
      echo "    <failure message=\"$name: $step failed\">"
      tail -n 60 "$log" | xml_text
      echo "    </failure>"
    fi
    echo "  </testcase>"
    echo "</testsuite>"
  } >"$junit/$name.xml"
}

# step_failed NAME STEP LOG: a configuration stopped before its tests.
step_failed() {
  failed=$((failed + 1))
  failing+=("$1 ($2)")
  junit_single "$1" "$2" failed "$3"
  echo "$1: $2 failed (log: ${3#"$root"/})"
}

# count_results NAME STATUS LOG: adds the passed and failed counts of a
# ctest run.  A run that failed without a summary (ctest found no tests, or
# stopped) counts as one failed test.
count_results() {
  local name=$1 status=$2 log=$3 summary total bad
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$summary" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$bad" -eq 0 ] || failing+=("$name ($bad of $total tests)")
  fi
  if [ "$status" -ne 0 ] && { [ -z "$summary" ] || [ "$bad" -eq 0 ]; }; then
    failed=$((failed + 1))
    failing+=("$name (ctest)")
  fi
}

# run_tests NAME CTEST-ARGUMENTS...: runs ctest, keeps its log and report.
run_tests() {
  local name=$1 status
  shift
  ctest "$@" --output-junit "$junit/$name.xml" 2>&1 | tee "$logs/$name-ctest.log"
  status=${PIPESTATUS[0]}
  count_results "$name" "$status" "$logs/$name-ctest.log"
}

for preset in release sanitize tsan arm64 portable; do
  echo "==== $preset"
  if ! cmake --preset "$preset" >"$logs/$preset-configure.log" 2>&1; then
    step_failed "$preset" configure "$logs/$preset-configure.log"
  elif ! cmake --build --preset "$preset" 2>&1 | tee "$logs/$preset-build.log"; then
    step_failed "$preset" build "$logs/$preset-build.log"
  else
    run_tests "$preset" --preset "$preset"
  fi
done

# One configuration outside the presets, as a new user builds it: g++ with
# the Debug build type.  The consumer tests are left to the release run.
echo "==== debug (g++, no preset)"
if ! cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=gcc \
     -DCMAKE_CXX_COMPILER=g++ >"$logs/debug-configure.log" 2>&1; then
  step_failed debug configure "$logs/debug-configure.log"
elif ! cmake --build build/debug 2>&1 | tee "$logs/debug-build.log"; then
  step_failed debug build "$logs/debug-build.log"
else
  run_tests debug --test-dir build/debug -LE consumers -j 4 --output-on-failure --no-tests=error
fi

# The Debian packages, built without the suites that ran above, checked by
# lintian and used from a throwaway root.
echo "==== packages"
if bash scripts/build-packages.sh 2>&1 | tee "$logs/packages.log"; then
  passed=$((passed + 1))
  junit_single packages build passed "$logs/packages.log"
else
  step_failed packages build "$logs/packages.log"
fi

if [ -f scripts/run-fuzz.sh ]; then
  echo "==== fuzz"
  if bash scripts/run-fuzz.sh 2>&1 | tee "$logs/fuzz.log"; then
    passed=$((passed + 1))
    junit_single fuzz run passed "$logs/fuzz.log"
  else
    step_failed fuzz run "$logs/fuzz.log"
  fi
fi

# The count stands alone on the last line, the form that CI reads; what
# failed is named on the line before it.
echo
if [ ${#failing[@]} -gt 0 ]; then
  list=$(printf '%s, ' "${failing[@]}")
  echo "failing: ${list%, }"
fi
echo "tests: $passed passed, $failed failed"
[ ${#failing[@]} -eq 0 ]
