#!/usr/bin/env bash
# Sends the demo base a sample per station every few seconds (demo/muestras.sql)
# until it is stopped, as the stations' collectors do in a plant.
set -uo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?uso: alimentar.sh DIR [segundos]}"
pausa="${2:-5}"
set -a; . "$dir/servidor/conexion.env"; set +a
export PGDATABASE=zelmora PGCONNECT_TIMEOUT=5
while :; do
  psql -Xq -v ON_ERROR_STOP=1 -f "$raiz/demo/muestras.sql" >/dev/null 2>&1 || true
  sleep "$pausa"
done
