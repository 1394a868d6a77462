#!/usr/bin/env bash
# Sets up, builds and starts Tavik from its own program folder (build-release/program), where
# the sample maps lie beside the executable and its settings are kept between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target tavik
program=build-release/program
mkdir -p "$program"
cp build-release/Tavik "$program/"
# Maps a coach has edited there are kept.
cp -n maps/*.txt "$program/"
exec "$program/Tavik"
