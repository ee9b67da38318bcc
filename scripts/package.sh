#!/usr/bin/env bash
# Builds the Debian packages libcryptolink1, libcryptolink-dev and vaultcheck
# into build/packages/ by the package workflow: an optimised build of its own
# (-O2, as Debian builds; the packages are stripped) that installs to /usr
# and carries no RPATH (the library sits in the system's library path).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --workflow --preset package
rm -rf build/packages/_CPack_Packages
ls build/packages/*.deb
