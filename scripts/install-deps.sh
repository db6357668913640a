#!/usr/bin/env bash
# Installs the Debian packages this project builds, runs and tests with.
# Does nothing when all of them are present.
set -euo pipefail
pkgs=(
  g++ cmake make pkg-config
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hershey-fonts-data console-setup-linux
  python3 python3-ezdxf libdime-dev dime libdxflib-dev
  xvfb xdotool x11-utils imagemagick poppler-utils librsvg2-bin
  clang-14 libclang-rt-14-dev
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
