#!/usr/bin/env bash
# Writes the ABI dumps that tests/abi compares each build with: one per
# library and processor, in abi/, from the release and Arm builds (or the
# build folders named).  Run it for a release, or with a deliberate change of
# the public surface, and commit the dumps with a line in CHANGELOG.md.
#   scripts/abi-dump.sh [BUILD_DIR...]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
# shellcheck source=../tests/abi/abi_options.sh
source tests/abi/abi_options.sh
[ $# -gt 0 ] || set -- build/release build/arm64
for build in "$@"; do
  for lib in "$build"/out/libkxdisplay.default.so "$build"/out/libkxbounds.so.1; do
    [ -f "$lib" ] || { echo "abi-dump.sh: no $lib (build it first)" >&2; exit 1; }
    arch=$(readelf -h "$lib" | awk -F: '$1 ~ /Machine/ {gsub(/^ +/, "", $2); print $2}')
    case $arch in
      "Advanced Micro Devices X86-64") arch=x86_64 ;;
      AArch64) arch=aarch64 ;;
      *) echo "abi-dump.sh: $lib is built for '$arch'" >&2; exit 1 ;;
    esac
    dump=abi/$(basename "$lib").$arch.abi
    # Locations by file name alone and the build's own paths left out, so
    # that a dump depends on the sources alone.
    # shellcheck disable=SC2046
    abidw --short-locs --no-corpus-path --drop-private-types $(abi_header_options "$tree" --headers-dir) "$lib" |
      sed -E "s#path='$tree/#path='#; s# comp-dir-path='[^']*'##" >"$dump"
    echo "wrote $dump"
  done
done
