#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when they are missing.
# As root it runs apt-get; otherwise it prints the exact apt-get line and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
  qtkeychain-qt6-dev libsecret-1-0
  libsqlite3-dev libxlsxwriter-dev
  fonts-morisawa-bizud-gothic fonts-ipafont-gothic fonts-noto-color-emoji
  dbus gnome-keyring unzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
