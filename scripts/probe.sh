#!/usr/bin/env bash
# Builds the module in the release configuration and runs the loader probe
# on it: the project's main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh probe
cmake --preset release >/dev/null
cmake --build --preset release --target kxdisplay kxprobe
exec build/release/out/kxprobe build/release/out/libkxdisplay.default.so
