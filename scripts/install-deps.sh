#!/usr/bin/env bash
# Installs the Debian packages this project builds, runs and tests with.
# Does nothing when all of them are present.
set -euo pipefail
pkgs=(
  g++ cmake make pkg-config
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hershey-fonts-data console-setup-linux
  python3 python3-ezdxf libdime-dev dime libdxflib-dev locales
  xvfb xdotool x11-utils imagemagick poppler-utils librsvg2-bin
  clang libclang-rt-dev
  emscripten chromium
)
# The web page's test runs in node; a node from elsewhere brings its own
# npm. (The test fetches its node modules into the build folder itself:
# tests/web/node_modules.sh.)
command -v node >/dev/null 2>&1 || pkgs+=(nodejs)
command -v npm >/dev/null 2>&1 || pkgs+=(npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

