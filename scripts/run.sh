#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the current directory
# (the data file karvel_data_v7.db is created there on first start).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" --target karvel
exec "$here/build/karvel"
