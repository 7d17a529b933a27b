#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, running and testing
# Keyloom need, skipping those already present. As root it runs apt-get;
# otherwise it prints the apt-get line to run and fails when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  liblzma-dev zlib1g-dev libbz2-dev
  xz-utils gzip bzip2
  xvfb xauth
  qt6-image-formats-plugins # reads the icon, Keyloom.icns
  trash-cli                 # the trash tool the uninstall runs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
$line
