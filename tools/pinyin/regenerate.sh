#!/bin/sh
# Rebuilds src/core/HzSpellTable.cpp from Debian's Unihan data (package unicode-data) and glibc's GBK
# converter. Usage: tools/pinyin/regenerate.sh [Unihan_Readings.txt.bz2]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
readings=${1:-/usr/share/unicode/Unihan_Readings.txt.bz2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" >/dev/null
bzcat "$readings" >"$work/Unihan_Readings.txt"
"$work/build/kavelo-pinyin-gen" "$work/Unihan_Readings.txt" "$root/src/core/HzSpellTable.cpp"
