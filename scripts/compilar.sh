#!/usr/bin/env bash
# Configures (once) and builds the Suite and its tests in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
lanzador=()
command -v ccache >/dev/null 2>&1 && lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULMAVERA_WERROR=$werror "${lanzador[@]}" >/dev/null
cmake --build build
