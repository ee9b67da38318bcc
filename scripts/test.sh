#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a short run of
# each fuzz target; the suites in the default build and under
# AddressSanitizer with UndefinedBehaviorSanitizer; the Windows build's
# suites under Wine (after the default build, whose hsmsim they talk to);
# the library built on its own; the Debian packages and the Windows zip
# built, unpacked and checked. Ends with the time each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# Whatever happens, no Wine server of this tree outlives the run.
trap 'bash scripts/wine-run.sh --stop' EXIT

times=()
stage() { # stage NAME COMMAND...: runs a stage and notes how long it took
  local name="$1" began=$SECONDS; shift
  echo "== $name =="
  "$@"
  times+=("$(printf '%-22s %4d s' "$name" $((SECONDS - began)))")
}

stage "install" bash scripts/install-deps.sh
for preset in fuzz default asan windows; do
  stage "$preset" cmake --workflow --preset "$preset"
done
stage "cryptolink on its own" bash -c '
  cmake -S hsmlink -B build/hsmlink-alone -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build build/hsmlink-alone'
stage "Debian packages" bash -c 'bash scripts/package.sh && bash tests/packaging/check_packages.sh build/packages'
stage "Windows zip" bash -c '
  zip=$(bash scripts/package-windows.sh | tail -n 1) &&
  bash tests/windows/check_zip.sh "$PWD/$zip" "$PWD/scripts/wine-run.sh"'

echo "== time per stage =="
printf '%s\n' "${times[@]}"
