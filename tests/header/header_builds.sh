#!/usr/bin/env bash
# Compiles header_calls.c through the public header in every language
# standard, as C with the C compiler and as C++ with the C++ compiler, with
# every warning an error and with _FORTIFY_SOURCE at 0 to 3.  Then checks
# that the size checks cost nothing there: with _FORTIFY_SOURCE each
# function makes the same calls and the same conditional branches as
# without it.
#   header_builds.sh CC CXX INCLUDE_DIR
set -uo pipefail
cc=$1 cxx=$2 include=$3
here=$(cd "$(dirname "$0")" && pwd)
source=$here/header_calls.c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

compile() { # compiler, then flags
  local compiler=$1
  shift
  if ! "$compiler" -I "$include" -O2 -Wall -Wextra -Werror -pedantic "$@" -c "$source" -o "$work/calls.o"; then
    echo "header_calls.c does not build clean: $compiler $*"
    status=1
  fi
}
for std in c89 c99 c11 c17 c2x; do
  for level in 0 1 2 3; do compile "$cc" -std=$std -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=$level; done
done
for std in c++11 c++14 c++17 c++20 c++2b; do
  for level in 0 1 2 3; do compile "$cxx" -x c++ -std=$std -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=$level; done
done

# Per function: the functions it calls, in order, and how many conditional
# branches it takes (x86-64 j<cc>; 64-bit Arm b.<cc>, cbz, cbnz, tbz, tbnz).
shape() {
  awk '/^[A-Za-z_][A-Za-z_0-9]*:/ { name = $1 }
       /^\t(call|callq|bl|jmp|b)\t[A-Za-z_]/ { calls[name] = calls[name] " " $2 }
       /^\t(j[a-z]+|b\.[a-z]+|cbn?z|tbn?z)\t/ && $1 != "jmp" { branches[name]++ }
       END { for (n in calls) print n, calls[n], "branches:", branches[n] + 0 }' "$1" | sort
}
for compiler in "$cc" "$cxx"; do
  language=()
  [ "$compiler" = "$cxx" ] && language=(-x c++)
  "$compiler" "${language[@]}" -I "$include" -O2 -U_FORTIFY_SOURCE -S "$source" -o "$work/plain.s" &&
    "$compiler" "${language[@]}" -I "$include" -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -S "$source" -o "$work/checked.s" ||
    { echo "header_calls.c does not compile to assembly with $compiler"; status=1; continue; }
  if [ -z "$(shape "$work/plain.s")" ]; then
    echo "with $compiler, no function with a call was read from the assembly"
    status=1
  elif ! diff <(shape "$work/plain.s") <(shape "$work/checked.s"); then
    echo "with $compiler, _FORTIFY_SOURCE changes the code of correct calls (< without, > with)"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "header_calls.c: clean in every standard and level; the same calls and branches with the checks"
exit "$status"
