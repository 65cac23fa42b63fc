#!/bin/sh
# Renders the SVG drawings in svg/ to the PNG files in png/ that the build
# embeds, so that building needs no SVG renderer. Run it after editing a
# drawing and commit the drawing and its PNG files together.
#
#   render.sh          write png/
#   render.sh --check  render into a scratch folder and fail unless png/
#                      holds exactly those files, byte for byte
set -eu

here=$(cd "$(dirname "$0")" && pwd)
TOOLBAR_ICONS="browser delete group greenball redball refresh preferences details"
PROGRAM_ICON_SIZES="16 32 48 64 128 256"

command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert is missing (librsvg2-bin)" >&2; exit 1; }

case "${1-}" in
    --check) check=1; out=$(mktemp -d); trap 'rm -rf "$out"' EXIT ;;
    "") check=0; out="$here/png"; mkdir -p "$out" ;;
    *) echo "usage: render.sh [--check]" >&2; exit 2 ;;
esac

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# render SVG SIZE PNG: the drawing at SIZE x SIZE, which must come out as
# 8-bit RGBA (colour type 6); a fully opaque drawing would be written as RGB.
render() {
    rsvg-convert --width="$2" --height="$2" --output="$out/$3" "$here/svg/$1"
    if [ "$(byte_at "$out/$3" 24)" != 8 ] || [ "$(byte_at "$out/$3" 25)" != 6 ]; then
        echo "render.sh: $3 is not 8-bit RGBA" >&2
        exit 1
    fi
}

for name in $TOOLBAR_ICONS; do
    render "$name.svg" 36 "$name.png"
    render "$name.svg" 72 "$name@2x.png"
done
for size in $PROGRAM_ICON_SIZES; do
    # The smallest size has a drawing of its own, simplified for its grid.
    if [ "$size" = 16 ]; then svg=pandrel-16.svg; else svg=pandrel.svg; fi
    render "$svg" "$size" "pandrel-$size.png"
done

if [ "$check" = 1 ]; then
    # diff -r also reports files present on one side only.
    if ! diff -r "$out" "$here/png" >&2; then
        echo "render.sh: png/ differs from the drawings; run icons/render.sh and commit png/" >&2
        exit 1
    fi
fi
