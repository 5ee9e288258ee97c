#!/usr/bin/env bash
# The demo base stands on every step of the company base's schema that the
# Suite embeds: a step left out of demo/preparar.sh greets every demo run with
# "La base necesita actualizarse" and a base that lacks what the Suite uses.
# Fails when the steps preparar.sh runs, in order, are not those of
# sql/CMakeLists.txt.
#   demo_al_dia.sh RAIZ
set -euo pipefail
raiz="$1"
cd "$raiz"
suite="$(grep -oE '^[[:space:]]+[0-9]{2}_[a-z_]+\.sql' sql/CMakeLists.txt | tr -d ' ' | sed 's/\.sql$//' | tr '\n' ' ')"
demo="$(awk '/^pasos=\(/ { dentro = 1 } dentro { print } dentro && /\)/ { exit }' demo/preparar.sh |
  sed 's/^pasos=(//; s/).*$//' | tr -s ' \n' '  ' | sed 's/^ //; s/ *$/ /')"
if [ -z "$suite" ] || [ "$suite" != "$demo" ]; then
  echo "demo_al_dia: demo/preparar.sh corre «${demo}» y la Suite trae «${suite}»"
  exit 1
fi
echo "demo_al_dia: bien"
