#!/usr/bin/env bash
# Installs what the Mapper needs to build and test on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang clang-tidy libclang-rt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtermkey-dev libsdl2-dev zlib1g-dev libpng-dev libvterm-dev
  console-setup-linux console-data
  dosbox nasm tmux libsixel-bin libsixel-dev
  xvfb x11-apps xdotool xterm kitty libgl1-mesa-dri fonts-dejavu-core
  util-linux passwd procps
  dpkg-dev file lintian
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
