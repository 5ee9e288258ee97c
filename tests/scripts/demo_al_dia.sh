#!/usr/bin/env bash
# The demo base stands on every step of the company base's schema that the
# Suite applies: a step left out greets every demo run with "La base necesita
# actualizarse" and a base that lacks what the Suite uses. demo/preparar.sh
# takes its steps from scripts/pasos-base.sh, which reads the Suite's own list;
# fails when that reading is not, in order, the steps sql/CMakeLists.txt embeds,
# or when preparar.sh keeps a list of its own.
#   demo_al_dia.sh RAIZ
set -euo pipefail
raiz="$1"
cd "$raiz"
suite="$(grep -oE '^[[:space:]]+[0-9]{2}_[a-z_]+\.sql' sql/CMakeLists.txt | tr -d ' ' | sed 's/\.sql$//' | tr '\n' ' ')"
demo="$(scripts/pasos-base.sh "$raiz" | tr '\n' ' ')"
if [ -z "$suite" ] || [ "$suite" != "$demo" ]; then
  echo "demo_al_dia: scripts/pasos-base.sh lee «${demo}» y la Suite trae «${suite}»"
  exit 1
fi
if ! grep -q 'scripts/pasos-base.sh' demo/preparar.sh || grep -qE '^pasos=\(' demo/preparar.sh; then
  echo "demo_al_dia: demo/preparar.sh no toma sus pasos de scripts/pasos-base.sh"
  exit 1
fi
echo "demo_al_dia: bien"
