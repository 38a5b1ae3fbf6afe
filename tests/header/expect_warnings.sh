#!/usr/bin/env bash
# Compiles SOURCE and checks that the compiler warns on exactly the lines
# that carry the mark "expect-warning", and on no other.  A warning counts
# for the line of the caller's code that it names, also where it is
# reported inside an inline function of the header that the call went
# through ("inlined from ... at SOURCE:LINE").  With --none first, it
# checks that the compiler warns nowhere, marks or not.
#   expect_warnings.sh [--none] COMPILER SOURCE FLAGS...
set -uo pipefail
marked=true
if [ "$1" = --none ]; then
  marked=false
  shift
fi
compiler=$1 source=$2
shift 2
name=$(basename "$source")

output=$("$compiler" "$@" -c "$source" -o /dev/null 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output"
  echo "$name: the compiler failed ($compiler $*)"
  exit 1
fi

expected=
if $marked; then
  expected=$(grep -n 'expect-warning' "$source" | cut -d: -f1 | sort -n | uniq)
fi
# Each warning's own location when it lies in SOURCE, else the last
# "inlined from" location in SOURCE before it; a warning with neither is
# reported as line 0, which no mark matches.
warned=$(printf '%s\n' "$output" | awk -v file="$name" '
  function line_in(text,   rest) {
    if (match(text, file ":[0-9]+:")) {
      rest = substr(text, RSTART + length(file) + 1)
      return substr(rest, 1, index(rest, ":") - 1)
    }
    return ""
  }
  / inlined from / { found = line_in($0); if (found != "") inlined = found; next }
  /: warning: / {
    found = line_in($0)
    if (found == "" || index($0, file ":") != 1 && index($0, "/" file ":") == 0) found = inlined
    print (found == "" ? 0 : found)
    inlined = ""
    next
  }
  /^In function/ { inlined = "" }' | sort -n | uniq)

if [ "$expected" != "$warned" ]; then
  printf '%s\n' "$output"
  echo "$name: warnings expected on lines: $(echo $expected)"
  echo "$name: warnings given on lines:    $(echo $warned)"
  echo "($compiler $*)"
  exit 1
fi
echo "$name: $(echo "$expected" | grep -c .) warnings, each where expected ($compiler $*)"
