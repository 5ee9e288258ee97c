#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/instalar.sh
./scripts/compilar.sh
cd build
# One test more than cores: the program's visits and the stopped-link tests
# spend most of their time waiting, and a core would stand idle meanwhile.
ctest -j"$(($(nproc) + 1))" --output-on-failure --timeout 600
