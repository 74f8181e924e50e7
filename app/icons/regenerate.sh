#!/bin/sh
# Makes the program's icon files from verolune.xpm; their outputs are
# committed. Needs ImageMagick and python3.
set -eu
cd "$(dirname "$0")"
convert verolune.xpm -strip -define png:exclude-chunks=date,time verolune.png
convert verolune.xpm -type PaletteAlpha verolune.ico
# farbfeld, for the windows' icon: 8-bit RGBA widened to 16 bits a channel.
size=$(identify -format '%w %h' verolune.xpm)
convert verolune.xpm -depth 8 rgba:- | python3 -c '
import struct, sys
w, h = map(int, sys.argv[1:3])
rgba = sys.stdin.buffer.read()
assert len(rgba) == w * h * 4
sys.stdout.buffer.write(b"farbfeld" + struct.pack(">II", w, h) + bytes(b for v in rgba for b in (v, v)))
' $size >verolune.ff
# The web app's icons: each pixel a square block, as large as a phone asks.
for size in 192 512; do
    convert verolune.xpm -filter point -resize ${size}x$size -strip -define png:exclude-chunks=date,time verolune-$size.png
done
