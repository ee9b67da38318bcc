#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a short run of
# each fuzz target; the suites in the default build and under
# AddressSanitizer with UndefinedBehaviorSanitizer; the library built on its
# own; the Debian packages built, unpacked and checked.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

for preset in fuzz default asan; do
  echo "== $preset =="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== cryptolink on its own =="
cmake -S hsmlink -B build/hsmlink-alone -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/hsmlink-alone -j "$jobs"

echo "== Debian packages =="
bash scripts/package.sh
bash tests/packaging/check_packages.sh build/packages
