#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/instalar.sh
./scripts/compilar.sh
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 600
