#!/usr/bin/env bash
# The stations' collectors of the demo base (demo/colectores.py): every few
# seconds each Pi, with its own login, writes a sample into its station's
# table and gives its heartbeat, until it is stopped, as in a plant.
set -uo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?uso: alimentar.sh DIR [segundos]}"
pausa="${2:-5}"
set -a; . "$dir/servidor/conexion.env"; set +a
export PGCONNECT_TIMEOUT=5
exec python3 "$raiz/demo/colectores.py" alimentar "$dir" zelmora "$pausa"
