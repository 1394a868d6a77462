#!/usr/bin/env bash
# Sets up, builds and starts Tavik; the sample maps lie beside the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target tavik
exec build-release/Tavik
