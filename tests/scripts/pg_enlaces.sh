#!/usr/bin/env bash
# As root the server's folder belongs to its user (ulmavera-pg), who may put a
# link where pg.sh later writes or reads: what pg.sh adds to postgresql.conf
# and what it reads back (the server's log, its password, the TLS server's CA
# certificate) go through that user, so a file of root's that the link points
# to is neither changed nor shown; the CA certificate is copied only from a
# plain file with no other name. Over fake PostgreSQL programs, in a copy of
# the scripts folder.
#   pg_enlaces.sh PG_SH
# shellcheck disable=SC2016  # the scripts run as the server's user expand their own arguments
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

# A TLS server, with real openssl run as the server's user. A link put where
# openssl writes the CA's certificate is not written through.
echo "secreto de root" > "$base/secreto"; chmod 600 "$base/secreto"
programa initdb "mkdir -p \"\$2\" && echo 17 > \"\$2/PG_VERSION\" && : > \"\$2/postgresql.conf\" &&
: > \"\$2/pg_hba.conf\" && ln -s '$base/secreto' \"\$(dirname \"\$2\")/ca.crt\""
"$arbol/scripts/pg.sh" borrar "$dir" >/dev/null 2>&1 || true
"$arbol/scripts/pg.sh" iniciar-tls "$dir" 5999 >"$base/salida" 2>&1 || true
[ "$(cat "$base/secreto")" = "secreto de root" ] || mal "ca.crt hecho: escribió en el archivo de root"
grep -q "No se pudieron hacer los certificados" "$base/salida" || mal "ca.crt hecho: no dijo por qué"

# Made as it should be, the server tells its folder through the fake pg_ctl.
buzon="$base/buzon"; mkdir "$buzon"; chown ulmavera-pg "$buzon"
programa initdb "mkdir -p \"\$2\" && echo 17 > \"\$2/PG_VERSION\" && : > \"\$2/postgresql.conf\" &&
: > \"\$2/pg_hba.conf\""
programa pg_ctl "for ultimo in \"\$@\"; do :; done; [ \"\$ultimo\" != status ] || exit 3
[ \"\$ultimo\" != start ] || dirname \"\$2\" > '$buzon/srv'"
"$arbol/scripts/pg.sh" borrar "$dir" >/dev/null 2>&1 || true
"$arbol/scripts/pg.sh" iniciar-tls "$dir" 5999 >"$base/salida" 2>&1 || true
[ -s "$buzon/srv" ] || { echo "FALLA: no hizo el servidor con TLS"; exit 1; }
srv="$(cat "$buzon/srv")"
es_la_ca() { openssl x509 -in "$dir/ca.crt" -noout -subject 2>/dev/null | grep -q "Ulmavera CA de prueba"; }
es_la_ca || mal "no copió la CA del servidor nuevo"
cp "$srv/ca.crt" "$base/ca.crt"

# What the server's user puts in place of ca.crt ($1: the server's folder)
# before it starts again: the copy beside conexion.env is neither root's file
# nor the CA's key, and pg.sh says why it copies nothing.
caso_ca() {
  local nombre="$1"
  rm -f "$dir/ca.crt"
  runuser -u ulmavera-pg -- sh -c "$2" sh "$srv"
  "$arbol/scripts/pg.sh" iniciar "$dir" 5999 >"$base/salida" 2>&1 || true
  [ "$(cat "$base/secreto")" = "secreto de root" ] || mal "$nombre: cambió el archivo de root"
  if grep -rqs -e "secreto de root" -e "PRIVATE KEY" "$base/salida" "$dir"; then mal "$nombre: copió otro archivo"; fi
  [ ! -e "$dir/ca.crt" ] || mal "$nombre: copió algo"
  grep -q "ca.crt no es un archivo común de ulmavera-pg" "$base/salida" || mal "$nombre: no dijo por qué"
  runuser -u ulmavera-pg -- sh -c 'rm -f "$1/ca.crt" && cat > "$1/ca.crt"' sh "$srv" < "$base/ca.crt"
}
caso_ca "ca.crt enlazado a un archivo de root" "ln -sf '$base/secreto' \"\$1/ca.crt\""
caso_ca "ca.crt enlazado a la llave de la CA" 'ln -sf "$1/ca.key" "$1/ca.crt"'
caso_ca "ca.crt como otro nombre de la llave" 'ln -f "$1/ca.key" "$1/ca.crt"'
rm -f "$dir/ca.crt"
"$arbol/scripts/pg.sh" iniciar "$dir" 5999 >"$base/salida" 2>&1 || mal "no volvió a iniciar el servidor con TLS"
es_la_ca || mal "no copió la CA al volver a iniciar"

if [ "$fallos" -eq 0 ]; then echo "pg_enlaces: 8 passed, 0 failed"; else exit 1; fi
