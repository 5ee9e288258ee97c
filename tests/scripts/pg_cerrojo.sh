#!/usr/bin/env bash
# pg.sh takes its lock beside DIR, often as root: a link put in place of the
# lock file is neither followed nor emptied, and nothing is made where it
# points; a plain lock file works as before.
#   pg_cerrojo.sh PG_SH
set -euo pipefail
pg="$1"
base="$(mktemp -d)"
trap 'rm -rf "$base"' EXIT
fallos=0
mal() { echo "FALLA: $*"; fallos=$((fallos + 1)); }

echo "de otro" > "$base/ajeno"
ln -s "$base/ajeno" "$base/pg.cerrojo"
if "$pg" soltar "$base/pg" 2>/dev/null; then mal "tomó un enlace como cerrojo"; fi
[ "$(cat "$base/ajeno")" = "de otro" ] || mal "vació el archivo al que apunta el enlace"

ln -s "$base/nuevo" "$base/roto.cerrojo"
if "$pg" soltar "$base/roto" 2>/dev/null; then mal "tomó un enlace roto como cerrojo"; fi
[ ! -e "$base/nuevo" ] || mal "creó el archivo al que apunta el enlace roto"

"$pg" soltar "$base/libre" || mal "no tomó un cerrojo nuevo"
{ [ -f "$base/libre.cerrojo" ] && [ ! -L "$base/libre.cerrojo" ]; } || mal "no dejó un cerrojo común"
"$pg" soltar "$base/libre" || mal "no tomó el cerrojo que ya estaba"

if [ "$fallos" -eq 0 ]; then echo "pg_cerrojo: 1 passed, 0 failed"; else exit 1; fi
