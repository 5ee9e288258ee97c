#!/usr/bin/env bash
# Builds the program (or the targets named) with AddressSanitizer (and
# LeakSanitizer) in DIR. The test "arranque_asan" then drives that binary
# through the sections; the engines' tests run from there as their "_asan" twins.
#   asan.sh DIR [TARGET...]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?uso: asan.sh DIR [OBJETIVO...]}"
shift
objetivos=()
for t in "${@:-ulmavera-suite}"; do objetivos+=(--target "$t"); done
lanzador=()
if command -v ccache >/dev/null 2>&1; then
  lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # What ccache needs to cache files compiled with a precompiled header.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Paths inside the checkout count relative to it (see compilar.sh).
  export CCACHE_BASEDIR="$raiz" CCACHE_NOHASHDIR=1
fi
# Line tables are all a sanitizer report needs (-g1), and the QML runs from its
# sources: anything more would only make this second build slower.
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DULMAVERA_ASAN=ON \
  -DULMAVERA_QML_CACHEGEN=OFF "${lanzador[@]}" >/dev/null
cmake --build "$dir" "${objetivos[@]}" >/dev/null
echo "Con AddressSanitizer en $dir/bin: ${*:-ulmavera-suite}"
