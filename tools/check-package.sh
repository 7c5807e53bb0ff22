#!/usr/bin/env bash
# Builds the Debian package from a build directory, checks it with lintian
# (no error allowed), installs it with apt, runs the installed gkmapper
# through a first run from another directory, and removes the package again.
#   tools/check-package.sh [BUILD_DIR]
# BUILD_DIR (default build) must be built, with its test_install. apt runs
# through sudo for a user other than root.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
packages="$build/packages"

echo "== package"
rm -rf "$packages"
(cd "$build" && cpack -B "$packages" >/dev/null)
deb=$(echo "$packages"/gkmapper_*.deb)
[ -f "$deb" ] || { echo "cpack made no gkmapper_*.deb" >&2; exit 1; }
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Depends Recommends

echo "== lintian"
# lintian exits with 2 only for errors; warnings and notes are shown.
lintian --fail-on error "$deb"

echo "== apt install"
if dpkg-query -W -f='${Status}' gkmapper 2>/dev/null | grep -q 'install ok installed'; then
  echo "gkmapper is installed already; the check would replace it" >&2
  exit 1
fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
trap '"${sudo[@]}" apt-get remove -y -qq gkmapper >/dev/null' EXIT
"${sudo[@]}" apt-get install -y -qq "$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Installed-Size}' gkmapper) KiB"
GK_INSTALLED_MAPPER=/usr/bin/gkmapper "$build/tests/install/test_install" \
  --gtest_filter='InstalledMapper.InstalledElsewhere*'

echo "== apt remove"
"${sudo[@]}" apt-get remove -y -qq gkmapper >/dev/null
trap - EXIT
[ ! -e /usr/bin/gkmapper ] || { echo "/usr/bin/gkmapper is left after removal" >&2; exit 1; }
echo "package: installed, run and removed"
