#!/bin/sh
# Makes stand-ins for the shared sample archives that Info-ZIP's zip can make (stored, deflated
# fast and best, "MS-DOS" attributes, a long archive comment, a streamed entry, traditional
# encryption), under the shared files' names, so that the archive tests also run on a clone
# without ../shared/testdata. Each holds the same tree of names as the shared one, so the entry
# counts the tests expect hold; the bytes of the files differ. Without zip nothing is made and
# the tests that need the archives skip.
#
#   make-zips.sh OUTPUT_FOLDER
set -eu

out=$1
work=$out/.work
rm -rf "$out"
mkdir -p "$work"

if ! command -v zip >/dev/null 2>&1; then
  echo "make-zips: no zip; the sample archives are left out"
  exit 0
fi
export TZ=UTC LC_ALL=C

# text SIZE SEED: lines of words, cut to SIZE bytes.
text() {
  awk -v size="$1" -v seed="$2" 'BEGIN {
    srand(seed)
    n = split("slide show picture transition effect archive folder entry window palette timer sound", w, " ")
    while (length(s) < size) {
      line = ""
      for (i = int(rand() * 10) + 4; i > 0; --i) line = line w[int(rand() * n) + 1] " "
      s = s line "\r\n"
    }
    printf "%s", substr(s, 1, size)
  }'
}

src=$work/src
mkdir -p "$src/docs/deep/nested" "$src/bin" "$src/emptydir"
text 3000 1 > "$src/readme.txt"
text 24000 2 > "$src/docs/guide.txt"
text 700 3 > "$src/docs/deep/nested/notes.txt"
# Bytes of every value, in a noisy order, then a run of each value: data that barely deflates.
awk 'BEGIN { srand(4); for (i = 0; i < 6000; ++i) printf "%c", int(rand() * 256)
             for (k = 0; k < 16; ++k) for (i = 0; i < 256; ++i) printf "%c", i }' > "$src/bin/data.bin"
: > "$src/empty.txt"
find "$src" -exec touch -d '2001-02-03 04:05:06' {} +

zips=$out/generated
mkdir -p "$zips"
cd "$src"
zip -q -r -0 "$zips/iz-store.zip" .
zip -q -r -1 "$zips/iz-fast.zip" .
zip -q -r -9 -X "$zips/iz-best.zip" .
zip -q -r -k "$zips/iz-msdos.zip" readme.txt docs bin
zip -q -r -P korvex "$zips/iz-crypt.zip" readme.txt docs
zip -q -r "$zips/iz-comment.zip" readme.txt docs
awk 'BEGIN { srand(7); for (i = 0; i < 160; ++i) { x = ""; for (j = int(rand() * 50) + 10; j > 0; --j) x = x "x"
             printf "archive comment line %04d %s\n", i, x } }' > "$work/comment.txt"
zip -q -z "$zips/iz-comment.zip" < "$work/comment.txt"
# From a pipe zip cannot seek back, so it writes data descriptors.
zip -q -fz- - - < docs/guide.txt | cat > "$zips/iz-stream.zip"
cd /
rm -rf "$work"
