#!/bin/sh
# The demo's keyring helper, run inside a private keyring (con_llavero.sh):
# with nothing kept it refuses and leaves the settings alone; a password given
# on standard input is kept under the Suite's own key, exactly, and the company
# is marked connected; a later run without a password finds it again.
#   llavero_demo.sh PROGRAMA
set -eu
programa="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ini="$dir/zelmora.ini"
printf '[produccion]\ndb_host=127.0.0.1\ndb_puerto=5999\ndb_nombre=zelmora\ndb_usuario=demo_admin\n' > "$ini"
falla() { echo "FALLA: $*" >&2; exit 1; }

if "$programa" "$ini" </dev/null; then falla "sin contraseña guardada debía fallar"; fi
! grep -q conectada "$ini" || falla "marcó conectada sin contraseña"

printf 'ñandú con-espacios\n' | "$programa" "$ini" || falla "no guardó la contraseña"
grep -qx 'conectada=true' "$ini" || falla "no marcó la empresa conectada"
! grep -q 'ñandú' "$ini" || falla "la contraseña quedó en los ajustes"
guardada=$(secret-tool lookup user 'empresa:demo_admin@127.0.0.1:5999/zelmora' server 'Ulmavera Suite')
[ "$guardada" = 'ñandú con-espacios' ] || falla "el llavero guarda «$guardada»"

sed -i '/^conectada/d' "$ini"
"$programa" "$ini" </dev/null || falla "no encontró la contraseña guardada"
grep -qx 'conectada=true' "$ini" || falla "no volvió a marcar la empresa conectada"

if "$programa" "$dir/no-existe.ini" </dev/null 2>/dev/null; then falla "sin ajustes debía fallar"; fi
echo "llavero_demo: bien"
