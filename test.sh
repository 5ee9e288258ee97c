#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/instalar.sh
./scripts/compilar.sh
cd build
# One test more than cores: the program's visits and the stopped-link tests
# spend most of their time waiting, and a core would stand idle meanwhile.
# On a machine of two or three cores three tests left them a third idle
# (measured on two); there five run at once.
nucleos=$(nproc)
pruebas=$((nucleos + 1))
if ((pruebas < 5)); then
    pruebas=$((2 * nucleos + 1 < 5 ? 2 * nucleos + 1 : 5))
fi
ctest -j"$pruebas" --output-on-failure --timeout 600
