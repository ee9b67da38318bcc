#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a short run of
# each fuzz target; the suites in the default build and under
# AddressSanitizer with UndefinedBehaviorSanitizer; the Windows build's
# suites under Wine (after the default build, whose hsmsim they talk to);
# the library built on its own; the Debian packages and the Windows zip
# built, unpacked and checked.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

for preset in fuzz default asan windows; do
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

echo "== Windows zip =="
zip=$(bash scripts/package-windows.sh | tail -n 1)
bash tests/windows/check_zip.sh "$PWD/$zip" "$PWD/scripts/wine-run.sh"
