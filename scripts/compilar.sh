#!/usr/bin/env bash
# Configures (once) and builds in build/: everything (the Suite, its tests and
# benchmarks), or only the targets named.
#   compilar.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
lanzador=()
if command -v ccache >/dev/null 2>&1; then
  lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # What ccache needs to cache files compiled with a precompiled header.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULMAVERA_WERROR=$werror "${lanzador[@]}" >/dev/null
objetivos=()
for t in "$@"; do objetivos+=(--target "$t"); done
cmake --build build "${objetivos[@]}"
