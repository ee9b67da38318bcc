#!/usr/bin/env bash
# Builds the Debian packages libcryptolink1, libcryptolink-dev and vaultcheck
# into build/packages/, from an optimised build of its own (-O2, as Debian
# builds; the packages are stripped) that installs to
# /usr and carries no RPATH (the library sits in the system's library path).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DVAULTCHECK_INSTALL_RPATH=OFF -DVAULTCHECK_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
mkdir -p build/packages
(cd "$build" && cpack -G DEB -B "$PWD/../packages" >/dev/null)
rm -rf build/packages/_CPack_Packages
ls build/packages/*.deb
