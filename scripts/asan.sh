#!/usr/bin/env bash
# Builds the program with AddressSanitizer in DIR and runs it offscreen once:
# it starts, draws, goes through the sections the steps name and quits. Any
# sanitizer report or a non-zero exit fails.
#   asan.sh DIR [captura-pasos]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?uso: asan.sh DIR [pasos]}"
pasos="${2:-}"
lanzador=()
command -v ccache >/dev/null 2>&1 && lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DULMAVERA_ASAN=ON "${lanzador[@]}" >/dev/null
cmake --build "$dir" --target ulmavera-suite >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/datos" "$tmp/runtime"; chmod 700 "$tmp/runtime"
export QT_QPA_PLATFORM=offscreen ULMAVERA_LLAVERO=memoria ULMAVERA_SIN_CARGA=
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/datos" XDG_RUNTIME_DIR="$tmp/runtime"
export ULMAVERA_LAB_DIR="$tmp/lab"
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=86
export LSAN_OPTIONS="suppressions=$raiz/scripts/lsan.supp:print_suppressions=0"
args=(--config "$tmp/zelmora.ini" --captura "$tmp/captura.png")
[ -n "$pasos" ] && args+=(--captura-pasos "$pasos")
status=0
"$dir/bin/ulmavera-suite" "${args[@]}" 2>"$tmp/salida.txt" || status=$?
if [ "$status" -ne 0 ] || grep -q 'Sanitizer' "$tmp/salida.txt"; then
  cat "$tmp/salida.txt" >&2
  echo "La Suite terminó con $status bajo AddressSanitizer" >&2
  exit 1
fi
[ -s "$tmp/captura.png" ] || { echo "No hubo captura" >&2; exit 1; }
echo "Sin informes de AddressSanitizer"
