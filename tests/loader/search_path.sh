#!/bin/sh
# Built programs and the TLS module find their libraries through absolute
# or $ORIGIN-relative paths only. The loader reads an empty or relative
# entry of a search path against the working directory: a program started
# in a folder holding a file named like one of its libraries would load
# that file.
# search_path.sh STARTED... -- READ...: every file's search path is read;
# each STARTED program is also run (--version) in a folder of decoys named
# like every library it needs, any of which would stop it if looked at.
set -eu
failed=0
decoys=$(mktemp -d)
trap 'rm -rf "$decoys"' EXIT

check_entries() {
    path=$(readelf -d "$1" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p')
    [ -n "$path" ] || return 0
    bad=$(printf '%s\n' "$path" | awk -F: '{ for (i = 1; i <= NF; i++) if ($i !~ /^(\/|\$ORIGIN|\$\{ORIGIN\})/) printf "\"%s\" ", $i }')
    if [ -n "$bad" ]; then
        echo "$1: search path [$path] has entries read against the working directory: $bad" >&2
        failed=1
    fi
}

check_start() {
    for name in libc.so.6 $(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        echo "not a library" > "$decoys/$name"
    done
    if ! out=$(cd "$decoys" && "$1" --version 2>&1); then
        echo "$1 did not start among decoy libraries: $out" >&2
        failed=1
    fi
}

started=1
for file in "$@"; do
    if [ "$file" = "--" ]; then
        started=0
        continue
    fi
    check_entries "$file"
    if [ "$started" = 1 ]; then
        check_start "$file"
    fi
done
exit "$failed"
