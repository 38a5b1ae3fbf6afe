#!/usr/bin/env bash
# Runs the probe and checks its exit status and output.
#   probe_case.sh ok|fail|usage PATTERN... -- COMMAND...
# "ok" wants exit 0 and every PATTERN on stdout; "fail" wants exit 1 and
# "usage" exit 2, each with exactly one line on stderr holding every PATTERN,
# in the probe's one form: "kxprobe: MODULE: ..." with the module file (the
# command's last argument) for a failure, "kxprobe: ...; usage: ..." for bad
# usage.
set -u
want=$1
shift
patterns=()
while [ "$1" != -- ]; do patterns+=("$1"); shift; done
shift
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out" 2>"$err"
status=$?
case $want in ok) code=0 stream=$out ;; fail) code=1 stream=$err ;; usage) code=2 stream=$err ;; esac
[ "$status" -eq "$code" ] || { echo "exit $status, wanted $code"; cat "$err"; exit 1; }
if [ "$want" != ok ] && [ "$(wc -l <"$err")" -ne 1 ]; then
  echo "wanted one line on stderr:"; cat "$err"; exit 1
fi
module=${*: -1}
case $want in
  fail) form="kxprobe: $module: " ;;
  usage) form="kxprobe: " ;;
  ok) form= ;;
esac
if [ -n "$form" ] && [ "$(head -c ${#form} "$err")" != "$form" ]; then
  echo "wanted a line beginning '$form':"; cat "$err"; exit 1
fi
if [ "$want" = usage ] && ! grep -q '; usage: kxprobe ' "$err"; then
  echo "wanted the usage after the reason:"; cat "$err"; exit 1
fi
for pattern in "${patterns[@]}"; do
  grep -Eq -- "$pattern" "$stream" || { echo "output lacks /$pattern/:"; cat "$stream"; exit 1; }
done
echo "probe case passed"
