#!/usr/bin/env bash
# shellcheck disable=SC2046 # pkg-config's flags are meant to split into words
# Builds the Debian packages from a copy of the tree and uses them as a
# consumer would:
#   - dpkg-buildpackage -us -uc -b, without the test suites (the tree's
#     suite is scripts/test.sh's job) and with every core;
#   - lintian on the result, failing on any error;
#   - the packages unpacked into a throwaway root with dpkg -x, and a C11
#     program built against that root through pkg-config, shared and static,
#     that must need libkxbounds.so.1 and the C library alone, and run;
#   - the packaged probe on the packaged module.
# The packages and logs stay in build/packages/.
#   build-packages.sh   KX_PACKAGE_JOBS (or CMAKE_BUILD_PARALLEL_LEVEL) sets
#                       the build's jobs, every core by default
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh packages
root=$PWD
work=$root/build/packages
jobs=${KX_PACKAGE_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/source" "$work/root"
# The tree as it stands, edits included, without anything built in it.
tar -C "$root" --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - . | tar -C "$work/source" -xf -

echo "building the packages ($jobs jobs)"
if ! (cd "$work/source" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
        dpkg-buildpackage -us -uc -b -Pnocheck) >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: dpkg-buildpackage (log: ${work#"$root"/}/build.log)"
  exit 1
fi
debs=("$work"/*.deb)
for deb in "${debs[@]}"; do
  echo "  $(basename "$deb")"
done

if ! lintian --fail-on error "$work"/*.changes >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports errors"
fi
grep -E '^[EW]: ' "$work/lintian.log" || true

for deb in "${debs[@]}"; do
  dpkg -x "$deb" "$work/root"
done
libdir=$work/root/usr/lib/$triplet

# The program sees only the root: its pkg-config files, its header, its
# libraries.
export PKG_CONFIG_SYSROOT_DIR=$work/root PKG_CONFIG_LIBDIR=$libdir/pkgconfig
unset PKG_CONFIG_PATH
# The links are checked as the consumer tests check them: the libraries
# needed, and the C library's wctomb.
# shellcheck source=../tests/consumers/link_checks.sh
source tests/consumers/link_checks.sh
c_runtime=$(runtime_of cc "$work")
program=$work/bounded_calls
cc -std=c11 -pedantic -Wall -Wextra -Werror -o "$program" tests/consumers/bounded_calls.c \
  $(pkg-config --cflags --libs kxbounds)
LD_LIBRARY_PATH=$libdir needs_only "$program" "$c_runtime" libkxbounds.so.1
if ! output=$(LD_LIBRARY_PATH=$libdir "$program") || ! grep -q '^ok' <<<"$output"; then
  fail "the program against the packages: $output"
fi

# --static: the archive's objects go into the program, which then needs the
# C library alone.
cc -std=c11 -pedantic -Wall -Wextra -Werror -o "$program-static" tests/consumers/bounded_calls.c \
  $(pkg-config --cflags kxbounds) -Wl,-Bstatic $(pkg-config --static --libs-only-l kxbounds) -Wl,-Bdynamic \
  $(pkg-config --static --libs-only-L kxbounds)
needs_only "$program-static" "$c_runtime"
"$program-static" | grep -q '^ok' || fail "the program linked with the static archive"

if ! "$work/root/usr/bin/kxprobe" "$libdir/hw/libkxdisplay.default.so" | grep -q '28 slots filled, 7 empty'; then
  fail "the packaged probe on the packaged module"
fi

if [ "$failures" -ne 0 ]; then
  echo "packages: $failures failure(s)"
  exit 1
fi
echo "packages: built, lintian clean, used from ${work#"$root"/}/root"
