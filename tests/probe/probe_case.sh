#!/usr/bin/env bash
# Runs the probe and checks its exit status and output.
#   probe_case.sh ok|fail PATTERN COMMAND...
# "ok" wants exit 0 with PATTERN on stdout; "fail" wants a non-zero exit,
# exactly one line on stderr, and PATTERN in it.
set -u
want=$1 pattern=$2
shift 2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out" 2>"$err"
status=$?
if [ "$want" = ok ]; then
  [ "$status" -eq 0 ] || { echo "exit $status, wanted 0"; cat "$err"; exit 1; }
  grep -Eq -- "$pattern" "$out" || { echo "stdout lacks /$pattern/:"; cat "$out"; exit 1; }
else
  [ "$status" -ne 0 ] || { echo "exit 0, wanted a failure"; exit 1; }
  [ "$(wc -l <"$err")" -eq 1 ] || { echo "wanted one line on stderr:"; cat "$err"; exit 1; }
  grep -Eq -- "$pattern" "$err" || { echo "stderr lacks /$pattern/:"; cat "$err"; exit 1; }
fi
echo "probe case passed"
