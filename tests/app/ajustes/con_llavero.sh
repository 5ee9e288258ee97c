#!/bin/sh
# Runs a test program inside its own session bus, with gnome-keyring serving an
# unlocked collection from a throwaway HOME. The daemon leaves with the bus.
set -eu
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
export HOME="$casa" XDG_DATA_HOME="$casa/datos" XDG_CONFIG_HOME="$casa/config"
dbus-run-session -- sh -c '
  printf %s clave-de-prueba | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' sh "$@"
