#!/usr/bin/env bash
# Compares a built library with the ABI dump of the last release: fails on
# any change but an addition, and prints the additions, so that a change of
# the public surface is made on purpose, with a new dump (scripts/abi-dump.sh)
# and a line in CHANGELOG.md.
#   check_abi.sh TREE DUMP LIBRARY
#     TREE     the source tree, whose public headers bound the ABI
#     DUMP     the release's dump of the library, from abidw
#     LIBRARY  the library just built, with its debug information
set -u
tree=$1 dump=$2 lib=$3
# shellcheck source=abi_options.sh
source "$(dirname "$0")/abi_options.sh"
headers=$(abi_header_options "$tree" --hd2)

# abidiff's result is a set of bits: 1 an error, 2 a wrong use, 4 a change,
# 8 an incompatible one.  Without the added functions and variables, any
# bit is a failure; with them, bit 4 alone is additions.
# shellcheck disable=SC2086
report=$(abidiff --drop-private-types --no-added-syms $headers "$dump" "$lib")
status=$?
if [ "$status" -ne 0 ]; then
  echo "$report"
  echo "FAIL: $(basename "$lib") differs from the release's ABI ($(basename "$dump")), abidiff status $status"
  echo "If the change is meant, write the new dump with scripts/abi-dump.sh and say so in CHANGELOG.md."
  exit 1
fi
# shellcheck disable=SC2086
report=$(abidiff --drop-private-types $headers "$dump" "$lib")
status=$?
if [ "$status" -eq 4 ]; then
  echo "$report"
  echo "$(basename "$lib") adds to the release's ABI ($(basename "$dump")): compatible, but the dump and CHANGELOG.md should say so"
elif [ "$status" -ne 0 ]; then
  echo "$report"
  echo "FAIL: abidiff status $status"
  exit 1
else
  echo "$(basename "$lib") has the release's ABI ($(basename "$dump"))"
fi
