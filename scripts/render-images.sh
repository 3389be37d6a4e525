#!/bin/sh
# Rasterises the image sources resources/src/**/*.svg into resources/**/*.png
# (same relative path, the SVG's own pixel size) and rewrites the resource
# list resources/quillfence.qrc from the PNGs it produced.
# Needs rsvg-convert (Debian package librsvg2-bin).
#
# The files are named in ASCII: in a C locale rcc lists a Chinese file name
# as "??", and the build then looks for a file that does not exist. Where the
# program's resource name is not the file's name, the list gives it as an
# alias, from the table below (file name, then resource name).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/resources/src"
out="$root/resources"
qrc="$out/quillfence.qrc"
aliases='refresh.png 刷新.png
refresh_sel.png 刷新_sel.png'

cd "$src"
find . -name '*.svg' | sed 's|^\./||' | LC_ALL=C sort > "$out/.svg-list"

while IFS= read -r svg; do
    png="$out/${svg%.svg}.png"
    mkdir -p "$(dirname "$png")"
    rsvg-convert "$svg" -o "$png"
done < "$out/.svg-list"

{
    echo '<!DOCTYPE RCC><RCC version="1.0">'
    echo '<qresource prefix="/Quillfence/Resources">'
    sed 's|\.svg$|.png|' "$out/.svg-list" | while IFS= read -r png; do
        alias=$(printf '%s\n' "$aliases" | awk -v f="$png" '$1 == f { print $2 }')
        if [ -n "$alias" ]; then
            echo "    <file alias=\"$alias\">$png</file>"
        else
            echo "    <file>$png</file>"
        fi
    done
    echo '</qresource>'
    echo '</RCC>'
} > "$qrc"
rm -f "$out/.svg-list"
echo "rendered $(grep -c '<file' "$qrc") images"
