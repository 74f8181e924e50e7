#!/bin/sh
set -eu
cd "$(dirname "$0")"
convert verolune.xpm -strip -define png:exclude-chunks=date,time verolune.png
convert verolune.xpm -type PaletteAlpha verolune.ico
