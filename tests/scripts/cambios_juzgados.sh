#!/usr/bin/env bash
# A change of an existing table's structure makes the server compute the
# table's expressions (a partition key, an index, a check, a default) with the
# rights of whoever sends it, so every one the Suite sends is held and judged
# first, through empezarCambioEstructura (nucleo/guardas/cambiosEstructura.h),
# which also gives it its transaction. Fails on a source file of the program
# that writes such a statement and never begins one that way.
#   cambios_juzgados.sh RAIZ
set -euo pipefail
raiz="$1"
cd "$raiz"
patron='"(ALTER TABLE|DROP TABLE|ALTER INDEX|CREATE (UNIQUE )?INDEX|CREATE STATISTICS|CREATE TRIGGER|CREATE RULE|CREATE POLICY|TRUNCATE |CLUSTER |REINDEX )'
faltan=""
while IFS= read -r archivo; do
  if ! grep -q 'empezarCambioEstructura(' "$archivo"; then
    faltan+="$(grep -nE "$patron" "$archivo" | sed "s|^|$archivo:|")"$'\n'
  fi
done < <(grep -rlE --include='*.cpp' --include='*.h' "$patron" suite nucleo || true)
if [ -n "${faltan//$'\n'/}" ]; then
  echo "cambios_juzgados: cambios de estructura que no pasan por empezarCambioEstructura:"
  printf '%s' "$faltan"
  exit 1
fi
echo "cambios_juzgados: bien"
