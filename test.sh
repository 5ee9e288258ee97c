#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/instalar.sh
./scripts/compilar.sh
cd build
# One test more than cores: the program's visits and the stopped-link tests
# spend most of their time waiting, and a core would stand idle meanwhile.
# On two cores three tests at once left them a third idle over a part of the
# suite; five kept them busy over all of it, so a machine of two to four
# cores runs five.
nucleos=$(nproc)
pruebas=$((nucleos + 1))
if ((pruebas < 5)); then
    pruebas=$((2 * nucleos + 1 < 5 ? 2 * nucleos + 1 : 5))
fi
ctest -j"$pruebas" --output-on-failure --timeout 600
