#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for one job.
#   setup.sh probe   the release build and the loader probe
#   setup.sh test    every configuration and every test
#   setup.sh packages   the Debian packages and their check
# As root it installs the missing packages; otherwise it prints the exact
# command to run and fails.
set -euo pipefail

job=${1:-test}
packages=(cmake ninja-build g++ googletest libbenchmark-dev android-liblog android-liblog-dev)
if [ "$job" = test ]; then
  packages+=(clang libclang-rt-14-dev binutils g++-aarch64-linux-gnu qemu-user
             android-liblog:arm64 libsafec-dev libstb-dev libfmt-dev locales pkg-config valgrind mandoc
             dpkg-dev debhelper lintian abigail-tools)
elif [ "$job" = packages ]; then
  packages+=(pkg-config dpkg-dev debhelper lintian)
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

needs_arm64=no
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
  case $package in *:arm64) needs_arm64=yes ;; esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  [ "$needs_arm64" = yes ] && echo "  dpkg --add-architecture arm64" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
if [ "$needs_arm64" = yes ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  dpkg --add-architecture arm64
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
