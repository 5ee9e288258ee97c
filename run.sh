#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL 17 with the demo
# company base and starts the Suite against it. Without a display the Suite runs
# offscreen and leaves a screenshot in .demo/captura.png.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/instalar.sh
# Only what runs here: the tests are built by ./test.sh.
./scripts/compilar.sh ulmavera-suite
./demo/preparar.sh .demo

export ULMAVERA_LAB_DIR="$PWD/.demo/laboratorio"
args=(--config "$PWD/.demo/zelmora.ini")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sin pantalla: la Suite corre sin ventana y guarda una captura."
  export QT_QPA_PLATFORM=offscreen ULMAVERA_LLAVERO=memoria
  args+=(--captura "$PWD/.demo/captura.png")
fi
status=0
build/bin/ulmavera-suite "${args[@]}" "$@" || status=$?
[ -f .demo/captura.png ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && echo "Captura: $PWD/.demo/captura.png"
./scripts/pg.sh detener .demo/servidor
exit $status
