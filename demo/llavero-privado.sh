#!/bin/sh
# Runs a command inside a private session bus where gnome-keyring serves an
# unlocked keyring from a throwaway HOME, for machines without a display (and
# so without a keyring of their own). Keyring and bus leave with the command.
#   llavero-privado.sh COMANDO [ARG...]
set -eu
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
mkdir -m 700 "$casa/runtime"
export HOME="$casa" XDG_DATA_HOME="$casa/datos" XDG_CONFIG_HOME="$casa/config" \
       XDG_CACHE_HOME="$casa/cache" XDG_RUNTIME_DIR="$casa/runtime" ULMAVERA_DEMO_LLAVERO=privado
# A random unlock password that nobody needs to know: the keyring dies with the run.
dbus-run-session -- sh -c '
  head -c 18 /dev/urandom | base64 | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' sh "$@"
