#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, then builds and runs a C
# consumer against it twice: through find_package and through pkg-config.
set -euo pipefail
build="$1"; source="$2"; cc="$3"; cflags="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir=$(dirname "$(find "$work/prefix" -name 'libcryptolink.so.1' | head -n 1)")
export LD_LIBRARY_PATH="$libdir"

cmake -S "$source" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
test "$("$work/cmake-build/consumer")" = "007FFF"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
"$cc" $cflags "$source/consumer.c" -o "$work/pc-consumer" $(pkg-config --cflags --libs cryptolink)
test "$("$work/pc-consumer")" = "007FFF"
echo "installed tree serves find_package and pkg-config"
