#!/usr/bin/env bash
# Installs the Debian packages that are missing: `install-deps.sh` for building
# and running the program, `install-deps.sh --test` also for the tests.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev firebird-dev libfbclient2)
if [ "${1:-}" = "--test" ]; then
  packages+=(firebird3.0-server firebird3.0-utils libgtest-dev googletest clang python3 bc xvfb openbox xdotool x11-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
