#!/usr/bin/env bash
# Two test runs in one build folder share the fixture's server: the second
# joins the first's, the first to finish leaves it running for the second,
# the last removes it, and a run killed halfway does not keep it alive. A
# server of another version is started when asked for, never over another's data.
#   pg_compartido.sh PG_SH
set -euo pipefail
pg="$1"
base="$(mktemp -d)"; dir="$base/pg"
sleep 600 & a=$!
sleep 600 & b=$!
trap 'kill $a $b 2>/dev/null || true; "$pg" borrar "$dir" >/dev/null 2>&1 || true; rm -rf "$base"' EXIT
fallos=0
mal() { echo "FALLA: $*"; fallos=$((fallos + 1)); }
tomar() { ULMAVERA_PG_TITULAR="$1" "$pg" --desechable tomar "$dir" >/dev/null; }
soltar() { ULMAVERA_PG_TITULAR="$1" "$pg" soltar "$dir" >/dev/null; }
puerto() { sed -n 's/^PGPORT=//p' "$dir/conexion.env"; }
responde() { (set -a; . "$dir/conexion.env"; psql -d postgres -Atqc 'SELECT 1' >/dev/null 2>&1); }

tomar $a; p1="$(puerto)"
tomar $b; p2="$(puerto)"
[ "$p1" = "$p2" ] || mal "la segunda corrida empezó otro servidor ($p1, $p2)"
responde || mal "el servidor compartido no responde"
soltar $a
responde || mal "al terminar la primera corrida se detuvo el servidor de la segunda"
soltar $b
[ ! -d "$dir" ] || mal "la última corrida no borró el servidor"

# A run that dies without letting go: the next one starts a server of its own.
tomar $a
kill $a; wait $a 2>/dev/null || true
tomar $b
[ "$(cat "$dir/titulares")" = "$b" ] || mal "quedó como titular una corrida que ya terminó"
responde || mal "el servidor nuevo no responde"
soltar $b
[ ! -d "$dir" ] || mal "no se borró el servidor de la corrida que quedó"

# A server of the version asked for; a folder holding another version's data
# is not started with this version's programs, and stays as it was.
"$pg" --desechable --version 16 iniciar "$dir" >/dev/null || mal "no empezó un PostgreSQL 16"
version() { (set -a; . "$dir/conexion.env"; psql -d postgres -Atqc 'SHOW server_version_num' 2>/dev/null); }
case "$(version)" in 16????) ;; *) mal "--version 16 dio el servidor $(version)" ;; esac
if salida="$("$pg" --desechable iniciar "$dir" 2>&1)"; then
  mal "empezó con los programas de 17 los datos de un 16"
else
  case "$salida" in *"es de PostgreSQL 16, no de 17"*) ;; *) mal "no dijo por qué: $salida" ;; esac
fi
case "$(version)" in 16????) ;; *) mal "el servidor 16 no siguió como estaba" ;; esac
"$pg" --version 16 borrar "$dir"
[ ! -d "$dir" ] || mal "no se borró el servidor 16"

if [ "$fallos" -eq 0 ]; then echo "pg_compartido: 1 passed, 0 failed"; else exit 1; fi
