#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the asset tools and the
# fuzzers need. Does nothing when all of them are present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libglew-dev zlib1g-dev libpcre2-dev libstb-dev
  libogg-dev libvorbis-dev libopenal-dev libopenal1 libmd-dev
  nlohmann-json3-dev libfreetype-dev fonts-dejavu-core libmimalloc-dev
  librsvg2-dev libcairo2-dev libxml2-dev libfontconfig-dev
  fonts-dejavu-extra fonts-ebgaramond fonts-linuxlibertine fonts-oldstandard
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 x11-utils xdotool
  sox bc clang libclang-rt-14-dev lld clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
