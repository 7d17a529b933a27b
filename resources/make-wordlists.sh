#!/usr/bin/env bash
# Remakes the two compressed word lists from Debian's English word lists.
# Run it from anywhere; it writes next to itself. Needs the packages
# wamerican-large and wamerican-insane (and xz-utils).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

small=/usr/share/dict/american-english-large
large=/usr/share/dict/american-english-insane
for f in "$small" "$large"; do
  if [ ! -r "$f" ]; then
    echo "missing $f: apt-get install wamerican-large wamerican-insane" >&2
    exit 1
  fi
done

# -6 keeps the decoder's memory small (about 9 MiB) while compressing well;
# the lists are compressed unchanged, the programs filter them while reading.
xz -6 --check=crc64 -T1 -c "$small" > "$here/KeyloomSmall.txt.xz"
xz -6 --check=crc64 -T1 -c "$large" > "$here/KeyloomLarge.txt.xz"

{
  echo "The word lists KeyloomSmall.txt.xz and KeyloomLarge.txt.xz are the files"
  echo "$small (package wamerican-large) and"
  echo "$large (package wamerican-insane) of Debian,"
  echo "compressed unchanged. Their copyright notices follow."
  echo
  echo "==== wamerican-large ===="
  cat /usr/share/doc/wamerican-large/copyright
  echo
  echo "==== wamerican-insane ===="
  cat /usr/share/doc/wamerican-insane/copyright
} > "$here/WORDLISTS-COPYRIGHT"
echo "word lists written to $here"
