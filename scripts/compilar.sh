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
  # Paths inside the checkout count relative to it: another clone of the
  # project on this machine finds what this one compiled.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# Line tables (-g1) are enough for the file and line of a crash report, and
# build about a fifth faster than full debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DULMAVERA_WERROR=$werror "${lanzador[@]}" >/dev/null
objetivos=()
for t in "$@"; do objetivos+=(--target "$t"); done
cmake --build build "${objetivos[@]}"
