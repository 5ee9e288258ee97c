#!/usr/bin/env bash
# Every tip of the program is an AyudaHerramienta (comun/AyudaHerramienta.qml):
# it shows only while its tool is on screen and goes when the tool hides. A
# plain ToolTip, declared or attached, keeps showing over whatever replaced a
# tool that hid (its section changed, its bar folded) while it still reports
# hovered, and a tip opened by code stays until its timeout. Fails on any
# ToolTip declared or attached in the program's screens.
#   ayudas_en_un_lugar.sh RAIZ
set -euo pipefail
raiz="$1"
cd "$raiz"
hallados="$(grep -rnE --include='*.qml' \
    -e '(^|[^A-Za-z_.])ToolTip[[:space:]]*\{' \
    -e '(^|[^A-Za-z_])ToolTip\.[a-z]' \
    suite comun | grep -v '^comun/AyudaHerramienta\.qml:' || true)"
if [ -n "$hallados" ]; then
  echo "ayudas_en_un_lugar: ayudas fuera de AyudaHerramienta:"
  echo "$hallados"
  exit 1
fi
echo "ayudas_en_un_lugar: bien"
