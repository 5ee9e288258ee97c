#!/usr/bin/env bash
# The demo company base: a private PostgreSQL 17 server in DIR/servidor holding
# the database "zelmora" (the schema's steps written so far, the plant's own objects and a
# small plant with fresh readings), its login accounts with random passwords,
# and DIR/zelmora.ini pointing the Suite at it. The server keeps its port from
# one run to the next, so the settings and the keyring entry stay valid.
# When build/bin/ulmavera-demo-llavero exists, the demo administrator's password
# goes into the keyring the Suite reads at start and the settings say the
# company was connected, so the Suite enters as that administrator. With
# ULMAVERA_DEMO_LLAVERO=privado the keyring is a throwaway one (see
# demo/llavero-privado.sh): the administrator gets a new password each run.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?uso: preparar.sh DIR}"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"

puerto=""
[ ! -f "$dir/zelmora.ini" ] || puerto="$(sed -n 's/^db_puerto=\([0-9]*\)$/\1/p' "$dir/zelmora.ini" | head -n 1)"
if [ -z "$puerto" ] || ! "$raiz/scripts/pg.sh" iniciar "$dir/servidor" "$puerto" 2>/dev/null; then
  "$raiz/scripts/pg.sh" iniciar "$dir/servidor"
fi
set -a; . "$dir/servidor/conexion.env"; set +a
export PGDATABASE=postgres PGCONNECT_TIMEOUT=10

existe() { [ "$(psql -XtAc "SELECT 1 FROM pg_database WHERE datname = 'zelmora'" 2>/dev/null)" = "1" ]; }
# The schema step a demo base stands on (0: none yet).
paso() {
  if [ "$(psql -XtAd zelmora -c "SELECT to_regclass('ulmavera.version') IS NULL")" = "t" ]; then
    echo 0
  else
    psql -XtAd zelmora -c "SELECT coalesce(max(version), 0) FROM ulmavera.version WHERE capa = 'base'"
  fi
}

# A demo base made before step 2 has an older step 1, which cannot run again
# over the plant's own tables (it refuses scada.estacion): it is made anew. Its
# accounts are roles of the server and stay, with their passwords.
if existe && [ "$(paso)" -lt 2 ]; then
  echo "La base de demostración es anterior al paso 2 del esquema: se vuelve a crear."
  psql -Xq -v ON_ERROR_STOP=1 -c "DROP DATABASE zelmora WITH (FORCE)"
fi
# Made by the superuser, who stays its owner: members of the owner's role may
# edit and view every dashboard, and nobody is a member of the superuser.
if ! existe; then
  psql -Xq -v ON_ERROR_STOP=1 -c "CREATE DATABASE zelmora TEMPLATE template0 ENCODING 'UTF8'"
fi

# Each script whole or not at all, as the Suite's installer runs its steps.
correr() { psql -Xq -d zelmora -v ON_ERROR_STOP=1 --single-transaction -f "$1" 2>&1 | { grep -v 'NOTICE' || true; }; }
# The steps of the company base in number order, read from the Suite's own
# list of them, so that the demo never stands a step behind the program; each
# runs only on a base that lacks it. The first script not written yet ends the
# list: a later step applied over a missing one would set the mark past it,
# and the installer would never run it.
mapfile -t pasos < <("$raiz/scripts/pasos-base.sh" "$raiz")
if [ "${#pasos[@]}" -eq 0 ] || [ "${pasos[0]}" != 13_base_limpia ]; then
  echo "No se encontró la lista de pasos de la base en suite/app/bd/PasosBase.cpp." >&2
  exit 1
fi
for i in "${!pasos[@]}"; do
  script="$raiz/sql/${pasos[$i]}.sql"
  [ -f "$script" ] || break
  if [ "$(paso)" -lt $((i + 1)) ]; then
    correr "$script"
    # The mark the installer leaves after a step whose script sets none.
    psql -Xq -d zelmora -v ON_ERROR_STOP=1 -c "UPDATE ulmavera.version SET version = greatest(version, $((i + 1))),
      aplicado = now() WHERE capa = 'base'"
  fi
done
correr "$raiz/demo/planta.sql"
correr "$raiz/demo/datos.sql"
# One small manual of our own for the Manuales section, stored once through the
# one-piece upload (as the superuser, whom nobody else is a member of); its
# bytes travel to psql as hexadecimal in a variable.
if [ "$(paso)" -ge 4 ]; then
  # Members of the base's owner may upload and delete manuals like the
  # administrator: that owner must stay a role nobody is a member of.
  if [ "$(psql -XtAc "SELECT count(*) FROM pg_auth_members m JOIN pg_database d ON m.roleid = d.datdba
                       WHERE d.datname = 'zelmora'")" != "0" ]; then
    echo "El dueño de la base zelmora tiene miembros: podrían subir y borrar manuales. Se detiene." >&2
    exit 1
  fi
  hex="$(od -An -v -tx1 "$raiz/demo/manual-corte.pdf" | tr -d ' \n')"
  psql -Xq -d zelmora -v ON_ERROR_STOP=1 -v contenido="$hex" <<'SQL' >/dev/null
SELECT ulmavera.manual_subir('Guía rápida', 'Corte láser', 'manual-corte.pdf', decode(:'contenido', 'hex'))
 WHERE NOT EXISTS (SELECT 1 FROM ulmavera.manual WHERE maquina = 'Corte láser' AND titulo = 'Guía rápida');
SQL
fi

cat > "$dir/zelmora.ini" <<INI
[produccion]
db_host=127.0.0.1
db_puerto=$PGPORT
db_nombre=zelmora
db_usuario=demo_admin
db_tls=preferir
INI
opciones=()
llavero="$raiz/build/bin/ulmavera-demo-llavero"
[ ! -x "$llavero" ] || opciones+=(--llavero "$llavero" "$dir/zelmora.ini")
[ "${ULMAVERA_DEMO_LLAVERO:-}" != privado ] || opciones+=(--renovar-admin)
python3 "$raiz/demo/cuentas.py" zelmora "${opciones[@]}"
# Each station's collector as a plant's Raspberry Pi: its own table, login and
# key, made by the Suite's own functions.
python3 "$raiz/demo/colectores.py" preparar "$dir" zelmora
echo "Base de demostración: zelmora en 127.0.0.1:$PGPORT (ajustes en $dir/zelmora.ini)"
