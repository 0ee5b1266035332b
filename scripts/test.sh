#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite through ctest.
# GUI tests run on Qt's offscreen platform; the credential-store tests start their own
# private D-Bus session with an unlocked keyring (tests/with_secret_service.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build"
cd "$here/build"
exec ctest --output-on-failure
