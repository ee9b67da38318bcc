#!/usr/bin/env bash
# The Debian packages in DIR, unpacked into a scratch root (nothing is
# installed on the system): each holds what it must and nothing of the
# others, the unpacked vaultcheck-cli talks to the unpacked hsmsim on
# loopback, and lintian finds no error.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/wait-for-ports.sh"
dir="$1"
work=$(mktemp -d)
sim=""
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0; passed=0
check() { if eval "$2"; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1"; failures=$((failures + 1)); fi; }

version=$(cat "$(dirname "$0")/../../VERSION")
runtime="$dir/libcryptolink1_${version}-1_amd64.deb"
dev="$dir/libcryptolink-dev_${version}-1_amd64.deb"
cli="$dir/vaultcheck-cli_${version}-1_amd64.deb"
dialog="$dir/vaultcheck_${version}-1_amd64.deb"
for deb in "$runtime" "$dev" "$cli" "$dialog"; do
  check "$(basename "$deb") exists" '[ -f "$deb" ]'
done

files() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
# No "grep -q" on a pipe: under pipefail the writer it stops reading may fail the pipe.
has() { files "$1" | grep -x "$2" >/dev/null; }
lacks() { ! files "$1" | grep -E "$2" >/dev/null; }

check "runtime: library and its SONAME link" 'has "$runtime" /usr/lib/x86_64-linux-gnu/libcryptolink.so.1 && has "$runtime" "/usr/lib/x86_64-linux-gnu/libcryptolink.so.1.0.0"'
check "runtime: no header, namelink or program" 'lacks "$runtime" "include/|libcryptolink\.so$|/bin/"'
check "dev: header, version header, namelink, .pc and CMake package" \
  'has "$dev" /usr/include/cryptolink.h && has "$dev" /usr/include/cryptolink_version.h && has "$dev" /usr/lib/x86_64-linux-gnu/libcryptolink.so && has "$dev" /usr/lib/x86_64-linux-gnu/pkgconfig/cryptolink.pc && has "$dev" /usr/lib/x86_64-linux-gnu/cmake/cryptolink/cryptolinkConfig.cmake'
check "dev: no shared object itself" 'lacks "$dev" "libcryptolink\.so\.1"'
check "cli: the command line, its TLS module, hsmsim, the commands file, their manual pages and bash completion" \
  'has "$cli" /usr/bin/vaultcheck-cli && has "$cli" /usr/lib/x86_64-linux-gnu/vaultcheck/vaultcheck-tls.so && has "$cli" /usr/bin/hsmsim && has "$cli" /usr/share/vaultcheck/commands.json && has "$cli" /usr/share/vaultcheck/test-lmk.txt && has "$cli" /usr/lib/x86_64-linux-gnu/vaultcheck/vaultcheck-calc.so && has "$cli" /usr/share/man/man1/vaultcheck-cli.1.gz && has "$cli" /usr/share/man/man1/hsmsim.1.gz && has "$cli" /usr/share/bash-completion/completions/vaultcheck-cli && has "$cli" /usr/share/bash-completion/completions/hsmsim'
check "cli: no dialog" 'lacks "$cli" "/bin/vaultcheck$|applications/|icons/"'
check "dialog: the dialog, its desktop entry, icon and manual page" \
  'has "$dialog" /usr/bin/vaultcheck && has "$dialog" /usr/share/applications/vaultcheck.desktop && has "$dialog" /usr/share/icons/hicolor/64x64/apps/vaultcheck.png && has "$dialog" /usr/share/man/man1/vaultcheck.1.gz'
check "dialog: nothing of the cli package" 'lacks "$dialog" "vaultcheck-cli|hsmsim|commands.json|test-lmk.txt|vaultcheck-tls.so|vaultcheck-calc.so"'
check "programs: no library of their own" 'lacks "$cli" "libcryptolink" && lacks "$dialog" "libcryptolink"'
for deb in "$runtime" "$dev" "$cli" "$dialog"; do
  check "$(basename "$deb"): copyright and changelog" 'files "$deb" | grep "/usr/share/doc/.*/copyright" >/dev/null && files "$deb" | grep "/usr/share/doc/.*/changelog.Debian.gz" >/dev/null'
done
control() { dpkg-deb -I "$1" | awk '$2 ~ /bytes,/ {print $NF}'; }
check "runtime: the ldconfig trigger alone, no maintainer script calling ldconfig" \
  'dpkg-deb -I "$runtime" triggers | grep -x "activate-noawait ldconfig" >/dev/null && ! control "$runtime" | grep -E "^(preinst|postinst|prerm|postrm)$" >/dev/null'
check "dev depends on the same runtime version" 'dpkg-deb -f "$dev" Depends | grep -F "libcryptolink1 (= ${version}-1)" >/dev/null'
check "cli depends on no library of ours and on no desktop toolkit" \
  'deps=$(dpkg-deb -f "$cli" Depends); [[ -n "$deps" && "$deps" != *libcryptolink* && "$deps" != *qt* && "$deps" != *libx* && "$deps" != *libgl* ]]'
check "dialog depends on the cli package, the runtime and Qt by scan, translations by hand" \
  'deps=$(dpkg-deb -f "$dialog" Depends); [[ "$deps" == *"vaultcheck-cli (= ${version}-1)"* && "$deps" == *"libcryptolink1 (= ${version}-1)"* && "$deps" == *libqt6widgets6* && "$deps" == *qt6-translations-l10n* ]]'

# A headless host: the cli package alone, unpacked where no library of
# ours, no dialog and no Qt of the package's come with it.
root="$work/root"
dpkg-deb -x "$cli" "$root"
unset LD_LIBRARY_PATH
"$root/usr/bin/hsmsim" --quiet --trx48-port 0 --racal-port 0 --cpcc-port 0 --port-file "$work/ports" >"$work/hsmsim.log" 2>&1 &
sim=$!
wait_for_ports "$work/ports" "$sim" "$work/hsmsim.log" || { echo "FAIL the unpacked hsmsim did not come up"; exit 1; }
racal=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/ports")
cpcc=$(sed -n 's/^CPCC 127.0.0.1://p' "$work/ports")
# NC under the test LMK the package installs beside hsmsim.
check "unpacked vaultcheck-cli against unpacked hsmsim (RACAL)" \
  '[ "$("$root/usr/bin/vaultcheck-cli" --type racal --port "$racal" 127.0.0.1 NC)" = "ND007D22274C5745C5A10007-0001" ]'
check "unpacked vaultcheck-cli against unpacked hsmsim (CPCC)" \
  '[ "$("$root/usr/bin/vaultcheck-cli" --type cpcc --port "$cpcc" 127.0.0.1 0A0B0C)" = "0A0B0C" ]'
check "unpacked cli programs and modules need no library of ours" \
  '! ldd "$root/usr/bin/vaultcheck-cli" "$root/usr/bin/hsmsim" "$root"/usr/lib/x86_64-linux-gnu/vaultcheck/*.so | grep -E "libcryptolink|not found" >/dev/null'
# The dialog beside the library, each from its own package.
dialog_root="$work/dialog-root"
for deb in "$runtime" "$dialog"; do dpkg-deb -x "$deb" "$dialog_root"; done
check "unpacked dialog uses the unpacked library" \
  'LD_LIBRARY_PATH="$dialog_root/usr/lib/x86_64-linux-gnu" ldd "$dialog_root/usr/bin/vaultcheck" | grep "$dialog_root/usr/lib/x86_64-linux-gnu/libcryptolink.so.1" >/dev/null'
check "unpacked cli programs load no Qt, X or GL library" \
  '! ldd "$root/usr/bin/vaultcheck-cli" "$root/usr/bin/hsmsim" | grep -E "libQt|libX|libGL|libxcb" >/dev/null'
# TLS from the module where the package puts it, with a certificate made here.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=hsm \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/tls.key" -out "$work/tls.pem" 2>/dev/null
"$root/usr/bin/hsmsim" --quiet --trx48-port -1 --racal-port -1 --cpcc-port 0 --port-file "$work/tls-ports" \
  --tls-cert "$work/tls.pem" --tls-key "$work/tls.key" >"$work/hsmsim-tls.log" 2>&1 &
tls_sim=$!
wait_for_ports "$work/tls-ports" "$tls_sim" "$work/hsmsim-tls.log" || { echo "FAIL the unpacked hsmsim over TLS did not come up"; exit 1; }
tls_cpcc=$(sed -n 's/^CPCC 127.0.0.1://p' "$work/tls-ports")
check "unpacked vaultcheck-cli over TLS, with the unpacked module" \
  '[ "$("$root/usr/bin/vaultcheck-cli" --tls --ca-file "$work/tls.pem" --type cpcc --port "$tls_cpcc" 127.0.0.1 0A0B0C)" = "0A0B0C" ]'
kill "$tls_sim" 2>/dev/null; wait "$tls_sim" 2>/dev/null
check "unpacked vaultcheck-cli calc, with the unpacked module and test LMK" \
  '[ "$("$root/usr/bin/vaultcheck-cli" calc lmk encrypt --key-type 001 --scheme U 3B8A5D7C1F2F40916B5B4C3D2F1F0B97)" = "U29FDACEC7F536C99737825734769D930" ]'

lintian --allow-root "$runtime" "$dev" "$cli" "$dialog" > "$work/lintian" 2>&1
check "lintian reports no error" '! grep -q "^E:" "$work/lintian"'
check "lintian finds no ldconfig call beside the trigger" '! grep -q "maintscript-calls-ldconfig" "$work/lintian"'
check "lintian finds a manual page for every program" '! grep -q "no-manual-page" "$work/lintian"'
grep "^E:" "$work/lintian"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
