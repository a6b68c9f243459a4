#!/usr/bin/env bash
# Installs the game's and the tests' tools, builds everything and runs the
# whole test suite (real windows in a private virtual X server included).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYP_REQUIRE_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build -j"$(nproc)" --output-on-failure
