#!/usr/bin/env bash
# Builds cryptolink.dll, vaultcheck-cli.exe and hsmsim.exe with Debian's
# MinGW-w64 cross compiler (the windows preset) and packs them, with the
# import library, the header, the decoding's commands file and a short
# README, into build/packages/vaultcheck-<version>-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
name="vaultcheck-$(head -n 1 VERSION)-win64"
rm -rf build/windows-package
cmake --install build/windows --prefix "build/windows-package/$name" --strip >/dev/null
cp packaging/windows/README.txt "build/windows-package/$name/README.txt"
mkdir -p build/packages
rm -f "build/packages/$name.zip"
(cd build/windows-package && cmake -E tar cf "../packages/$name.zip" --format=zip "$name")
echo "build/packages/$name.zip"
