#!/usr/bin/env bash
# The whole cycle on the bundled example level, as a newcomer would go through it: build
# levelc (and levelgen, the generator of test levels), split the level, change one value in a
# text file, build the new level, and see which bytes of the level changed. It builds in a
# folder of its own (build/example), so the test build in build/release keeps its tests, and
# works in a fresh temporary folder. At the end it says where the tool is and how to put it on
# PATH.
#
# examples/level is made by the project's generator:
#   levelgen examples/level --plausible --seed 2026 --shaders 30 --glows 12 --lights 8 \
#       --copied-bytes 1024
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
started=$SECONDS
echo "== levelc example: about 3 minutes the first time on 2 cores (installing the compiler and"
echo "   building), a few seconds after that"
. scripts/deps.sh
need_packages cmake ninja-build g++ diffutils

build=build/example
cmake --preset release -B "$build" -DLEVELC_TESTS=OFF >/dev/null
cmake --build "$build" --target levelc levelgen

levelc=$root/$build/driver/levelc
out=$(mktemp -d "${TMPDIR:-/tmp}/levelc-example.XXXXXX")
cp examples/level "$out/level"
cd "$out"

step() { printf '\n== %s\n' "$*"; }

step "1. split the level into level.split (in $out)"
echo "\$ levelc d --exact -C level.split level"
"$levelc" d --exact -C level.split level
echo
ls level.split

step "2. the first lines of the text files"
head -n 4 level.split/FSL_SHADERS.txt
echo ...
head -n 5 level.split/FSL_GLOWS.ltx
echo ...
head -n 16 level.split/FSL_LIGHT_DYNAMIC.ltx
echo ...

step "3. change one value: the radius of the first glow"
cp level.split/FSL_GLOWS.ltx FSL_GLOWS.ltx.before
# The first "radius = ..." line, whatever the generator put there (0.5 to 4 metres).
awk '!done && /^radius = / { print "radius = 9.750000"; done = 1; next } { print }' \
  FSL_GLOWS.ltx.before >level.split/FSL_GLOWS.ltx
diff FSL_GLOWS.ltx.before level.split/FSL_GLOWS.ltx || true
rm FSL_GLOWS.ltx.before

step "4. build level.new from the folder"
echo "\$ levelc c -C level.split level"
"$levelc" c -C level.split level

step "5. the bytes of level.new that differ from level (offset from 0, old and new in hex)"
# cmp -l prints each differing byte as its offset from 1 and both values in octal.
cmp -l level level.new | awk '
  function octal(text,   n, i) { n = 0; for (i = 1; i <= length(text); i++) n = n * 8 + substr(text, i, 1); return n }
  { printf "  byte %d: %02x -> %02x\n", $1 - 1, octal($2), octal($3) }' || true
echo "  (the radius is a little-endian float: 9.75 is 00 00 1c 41; everything else is unchanged)"
ls -l level level.new
echo
echo "The files are in $out; remove the folder when done."

step "done in $((SECONDS - started)) s"
cat <<EOF
levelc is $levelc
levelgen (makes test levels) is $root/$build/tools/levelgen/levelgen
To run levelc by its name, install it into ~/.local/bin:
  cmake --install "$root/$build" --prefix ~/.local
(most systems have ~/.local/bin on PATH; if 'levelc -V' then finds nothing, add
  export PATH="\$HOME/.local/bin:\$PATH"
to ~/.bashrc), or run it where it is after
  export PATH="$root/$build/driver:\$PATH"
EOF
