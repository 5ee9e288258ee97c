#!/usr/bin/env bash
# As root the server's folder belongs to its user (ulmavera-pg), who may put a
# link where pg.sh later writes or reads: what pg.sh adds to postgresql.conf
# and what it reads back (the server's log, its password) go through that
# user, so a file of root's that the link points to is neither changed nor
# shown. Over fake PostgreSQL programs, in a copy of the scripts folder.
#   pg_enlaces.sh PG_SH
set -euo pipefail
pg="$1"
if [ "$(id -u)" -ne 0 ]; then
  echo "pg_enlaces: omitida: solo como root es de otro usuario la carpeta del servidor"
  exit 77
fi
base="$(mktemp -d)"; chmod 755 "$base"
arbol="$base/arbol"; dir="$base/pg"
trap '"$arbol/scripts/pg.sh" borrar "$dir" >/dev/null 2>&1 || true; rm -rf "$base"' EXIT
fallos=0
mal() { echo "FALLA: $*"; fallos=$((fallos + 1)); }

mkdir -p "$arbol/scripts" "$arbol/.postgres" "$base/pg17/bin"
cp "$pg" "$arbol/scripts/pg.sh"
echo "$base/pg17" > "$arbol/.postgres/ruta"
programa() { printf '#!/bin/sh\n%s\n' "$2" > "$base/pg17/bin/$1"; chmod 755 "$base/pg17/bin/$1"; }
programa postgres 'exit 0'

# initdb and pg_ctl's start as given, run as the server's user; $2 is the data
# folder for both. The secret must stay as it was and reach no output.
caso() {
  local nombre="$1"
  echo "secreto de root" > "$base/secreto"; chmod 600 "$base/secreto"
  programa initdb "mkdir -p \"\$2\" && echo 17 > \"\$2/PG_VERSION\" && $2"
  programa pg_ctl "for ultimo in \"\$@\"; do :; done; [ \"\$ultimo\" != status ] || exit 3
[ \"\$ultimo\" != start ] || { $3; }"
  "$arbol/scripts/pg.sh" borrar "$dir" >/dev/null 2>&1 || true
  "$arbol/scripts/pg.sh" iniciar "$dir" 5999 >"$base/salida" 2>&1 || true
  [ "$(cat "$base/secreto")" = "secreto de root" ] || mal "$nombre: cambió el archivo de root al que apunta el enlace"
  if grep -rqs "secreto de root" "$base/salida" "$dir"; then mal "$nombre: mostró el archivo de root"; fi
}

caso "postgresql.conf" "ln -s '$base/secreto' \"\$2/postgresql.conf\"" "exit 0"
grep -q "No se pudo agregar la configuración" "$base/salida" || mal "postgresql.conf: no dijo por qué"
caso "registro del servidor" ": > \"\$2/postgresql.conf\"" \
  "ln -sf '$base/secreto' \"\$(dirname \"\$2\")/servidor.log\"; exit 1"
caso "contraseña" ": > \"\$2/postgresql.conf\"" "ln -sf '$base/secreto' \"\$(dirname \"\$2\")/clave\"; exit 0"

if [ "$fallos" -eq 0 ]; then echo "pg_enlaces: 3 passed, 0 failed"; else exit 1; fi
