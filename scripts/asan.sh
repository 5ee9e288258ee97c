#!/usr/bin/env bash
# Builds the program with AddressSanitizer (and LeakSanitizer) in DIR. The test
# "arranque_asan" then drives that binary through the sections.
#   asan.sh DIR
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?uso: asan.sh DIR}"
lanzador=()
command -v ccache >/dev/null 2>&1 && lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DULMAVERA_ASAN=ON "${lanzador[@]}" >/dev/null
cmake --build "$dir" --target ulmavera-suite >/dev/null
echo "Suite con AddressSanitizer en $dir/bin/ulmavera-suite"
