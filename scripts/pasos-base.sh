#!/usr/bin/env bash
# The company base's schema steps, one per line in number order, as the Suite
# applies them (its list in suite/app/bd/PasosBase.cpp), for the scripts that
# build a base outside the program: the demo's stands on every one of them.
#   pasos-base.sh RAIZ
set -euo pipefail
grep -o ':/sql/[0-9][0-9]_[a-z_]*\.sql' "${1:?uso: pasos-base.sh RAIZ}/suite/app/bd/PasosBase.cpp" |
  sed 's|^:/sql/||; s|\.sql$||'
