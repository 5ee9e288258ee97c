#!/usr/bin/env bash
# Installs what is missing, builds the Suite, starts a private PostgreSQL 17
# with the demo company base and starts the Suite against it, entering as the
# demo administrator through the keyring. Without a display the Suite runs
# offscreen inside a throwaway keyring and leaves a screenshot in
# .demo/captura.png.
set -euo pipefail
cd "$(dirname "$0")"
sin_pantalla() { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }

if [ "${ULMAVERA_DEMO_LLAVERO:-}" != privado ]; then
  ./scripts/instalar.sh
  # Only what runs here: the tests are built by ./test.sh.
  ./scripts/compilar.sh ulmavera-suite ulmavera-demo-llavero
  if sin_pantalla; then
    echo "Sin pantalla: la Suite corre sin ventana, con un llavero propio, y guarda una captura."
    exec ./demo/llavero-privado.sh "$PWD/run.sh" "$@"
  fi
fi

./demo/preparar.sh .demo
lab="$PWD/.demo/laboratorio"
# As root the Laboratorio's server runs as ulmavera-pg (see scripts/pg.sh),
# which may not be able to enter this checkout.
if [ "$(id -u)" -eq 0 ]; then
  lab="/var/lib/ulmavera-pg/$(printf '%s' "$lab" | sha1sum | cut -c1-16)/laboratorio"
fi
# A throwaway keyring takes the local base's password with it: the base made
# with it could not be entered again, so it goes too and the Suite makes a new one.
if [ "${ULMAVERA_DEMO_LLAVERO:-}" = privado ]; then
  rm -rf "$lab" "$lab-postgres.log"
fi
export ULMAVERA_LAB_DIR="$lab"
args=(--config "$PWD/.demo/zelmora.ini")
if sin_pantalla; then
  export QT_QPA_PLATFORM=offscreen
  rm -f .demo/captura.png
  args+=(--captura "$PWD/.demo/captura.png")
  # Unless asked otherwise, the picture is of the living board: the cards of
  # the shift running now, with the collectors feeding them.
  if [ $# -eq 0 ]; then
    args+=(--captura-pasos 'clic=conmutadorTablero_tarjetas;esperar=500;js=Sesion.abrirCarpetaTablero("actual");esperar=6000')
  fi
fi
# The stations' collectors: a sample every few seconds while the Suite runs.
./demo/alimentar.sh .demo & alimentador=$!
trap 'kill "$alimentador" 2>/dev/null || true' EXIT
status=0
build/bin/ulmavera-suite "${args[@]}" "$@" || status=$?
kill "$alimentador" 2>/dev/null || true
wait "$alimentador" 2>/dev/null || true
[ -f .demo/captura.png ] && sin_pantalla && echo "Captura: $PWD/.demo/captura.png"
./scripts/pg.sh detener .demo/servidor
exit $status
