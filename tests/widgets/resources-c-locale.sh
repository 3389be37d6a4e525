#!/bin/sh
# Lists the resource files as the build's rcc does in a bare C locale (no
# LANG or LC_CTYPE either, which Qt would fall back on for an encoding) and
# fails on each listed file that does not exist: there a name outside ASCII
# comes out as "??", and the build stops on a missing file.
# Usage: resources-c-locale.sh RCC QRC
set -eu
rcc=$1
cd "$(dirname "$2")"
list=$(env -i LC_ALL=C "$rcc" --list "$(basename "$2")")
if [ -z "$list" ]; then
    echo "rcc listed no file of $2"
    exit 1
fi
status=0
newline='
'
IFS=$newline
for file in $list; do
    if [ ! -f "$file" ]; then
        echo "listed in the C locale, but no such file: $file"
        status=1
    fi
done
[ "$status" -ne 0 ] || echo "$(printf '%s\n' "$list" | wc -l) files listed, each found"
exit "$status"
