#!/usr/bin/env bash
# The demo company base: a private PostgreSQL 17 server in DIR/servidor holding
# the database "zelmora" (step 1 of the schema, the plant's own objects and a
# small plant with fresh readings), its login accounts with random passwords,
# and DIR/zelmora.ini pointing the Suite at it.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?uso: preparar.sh DIR}"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"

"$raiz/scripts/pg.sh" iniciar "$dir/servidor"
set -a; . "$dir/servidor/conexion.env"; set +a
export PGDATABASE=postgres PGCONNECT_TIMEOUT=10

if [ "$(psql -XtAc "SELECT 1 FROM pg_database WHERE datname = 'zelmora'" 2>/dev/null)" != "1" ]; then
  psql -Xq -v ON_ERROR_STOP=1 -c "CREATE DATABASE zelmora TEMPLATE template0 ENCODING 'UTF8'"
fi

# Each script whole or not at all, as the Suite's installer runs its steps.
correr() { psql -Xq -d zelmora -v ON_ERROR_STOP=1 --single-transaction -f "$1" 2>&1 | { grep -v 'NOTICE' || true; }; }
# Step 1 of the company base runs only on a base that has none yet.
if [ "$(psql -XtAd zelmora -c "SELECT to_regclass('ulmavera.version') IS NULL")" = "t" ]; then
  correr "$raiz/sql/13_base_limpia.sql"
fi
correr "$raiz/demo/planta.sql"
correr "$raiz/demo/datos.sql"
python3 "$raiz/demo/cuentas.py" zelmora

cat > "$dir/zelmora.ini" <<INI
[produccion]
db_host=127.0.0.1
db_puerto=$PGPORT
db_nombre=zelmora
db_usuario=demo_admin
db_tls=preferir
INI
echo "Base de demostración: zelmora en 127.0.0.1:$PGPORT (ajustes en $dir/zelmora.ini)"
