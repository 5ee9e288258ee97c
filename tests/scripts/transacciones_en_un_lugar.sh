#!/usr/bin/env bash
# Every transaction the Suite opens begins in one place, empezarTransaccion
# (nucleo/guardas/transaccionesSql.cpp), which names its isolation and sets the
# search path again, and commits through confirmarTransaccion, which sets the
# session's path back: a road that began or committed one by itself would
# forget both. Fails on any other BEGIN, START TRANSACTION, driver
# transaction() or commit() of a connection in the program's sources.
#   transacciones_en_un_lugar.sh RAIZ
set -euo pipefail
raiz="$1"
cd "$raiz"
hallados="$(grep -rnE --include='*.cpp' --include='*.h' \
    -e '\.transaction\(\)' \
    -e '"(BEGIN|START TRANSACTION|COMMIT|END)( |;|")' \
    -e '\b(db|base|conexion|bd)\.commit\(\)' \
    suite nucleo | grep -v '^nucleo/guardas/transaccionesSql\.cpp:' || true)"
if [ -n "$hallados" ]; then
  echo "transacciones_en_un_lugar: transacciones abiertas o confirmadas fuera de empezarTransaccion y confirmarTransaccion:"
  echo "$hallados"
  exit 1
fi
echo "transacciones_en_un_lugar: bien"
