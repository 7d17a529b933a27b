#!/usr/bin/env bash
# Draws the program's icon, a telephone keypad on a rounded square whose
# keys 5, 3 and 9 spell KEY, at 16 to 1024 px and packs the pictures into
# resources/Keyloom.icns. Needs ImageMagick's convert (Debian: imagemagick,
# with fonts-dejavu-core for the letters) and python3.
#
# Usage: resources/make-icon.sh [OUTPUT.icns] [PNG-FOLDER]
# With a PNG folder, the drawn pictures are kept there as icon_<size>.png.
# Reruns give the same bytes: the PNGs carry no time stamps.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
output="${1:-$here/Keyloom.icns}"
keep="${2:-}"

navy='#1d3557'
paper='#f1faee'
amber='#f4a261'

font=()
# Not grep -q: its early exit would break the pipe under pipefail.
if convert -list font 2>/dev/null | grep 'Font: DejaVu-Sans-Bold$' >/dev/null; then
  font=(-font DejaVu-Sans-Bold)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# scaled LENGTH SIZE: a length of the 1024 px design at SIZE px, rounded.
scaled() { echo $(( ($1 * $2 + 512) / 1024 )); }

# draw SIZE FILE
draw() {
  local s=$1 file=$2
  local inset radius kx ky kw kh g kr letters
  # The small sizes get hand-set keys; from 64 px up everything scales from
  # the 1024 px design (body 824 px, keys 180 x 120, gaps 32), rounded to
  # whole pixels so that the keys stay sharp and the grid stays centred.
  case $s in
    16) inset=0 radius=3 kx=1 ky=3 kw=4 kh=2 g=1 kr=0 ;;
    32) inset=1 radius=6 kx=5 ky=5 kw=6 kh=4 g=2 kr=1 ;;
    *)
      inset=$(scaled 100 "$s") radius=$(scaled 185 "$s") kr=$(scaled 24 "$s")
      kw=$(scaled 180 "$s") kh=$(scaled 120 "$s") g=$(scaled 32 "$s")
      (( (s - 3 * kw - 2 * g) % 2 )) && kw=$(( kw + 1 ))
      kx=$(( (s - 3 * kw - 2 * g) / 2 ))
      ky=$(( (s - 4 * kh - 3 * g) / 2 ))
      ;;
  esac
  letters=$(( s >= 128 ))

  local args=(-size "${s}x${s}" xc:none -fill "$navy"
              -draw "roundrectangle $inset,$inset $((s - 1 - inset)),$((s - 1 - inset)) $radius,$radius")
  local text=()
  local keys=('1' '2' '3:E' '4' '5:K' '6' '7' '8' '9:Y' '*' '0' '#')
  local i
  for i in "${!keys[@]}"; do
    local x0=$(( kx + (i % 3) * (kw + g) )) y0=$(( ky + (i / 3) * (kh + g) ))
    local x1=$(( x0 + kw - 1 )) y1=$(( y0 + kh - 1 ))
    local letter=${keys[$i]#*:}
    local colour=$paper
    [ "$letter" != "${keys[$i]}" ] && colour=$amber
    if [ "$kr" -gt 0 ]; then
      args+=(-fill "$colour" -draw "roundrectangle $x0,$y0 $x1,$y1 $kr,$kr")
    else
      args+=(-fill "$colour" -draw "rectangle $x0,$y0 $x1,$y1")
    fi
    if [ "$letters" -eq 1 ] && [ "$letter" != "${keys[$i]}" ]; then
      # Offsets of the key's centre from the picture's, as -gravity center wants them.
      text+=(-draw "text $(( (x0 + x1 + 1 - s) / 2 )),$(( (y0 + y1 + 1 - s) / 2 )) '$letter'")
    fi
  done
  if [ ${#text[@]} -gt 0 ]; then
    args+=(-fill "$navy" "${font[@]}" -pointsize "$(scaled 112 "$s")" -gravity center "${text[@]}")
  fi
  convert "${args[@]}" -strip -define png:exclude-chunks=date,time "PNG32:$file"
}

sizes=(16 32 64 128 256 512 1024)
for s in "${sizes[@]}"; do
  draw "$s" "$work/icon_$s.png"
done

python3 - "$output" "$work" <<'EOF'
import struct, sys
output, folder = sys.argv[1], sys.argv[2]
types = [("icp4", 16), ("icp5", 32), ("icp6", 64), ("ic07", 128),
         ("ic08", 256), ("ic09", 512), ("ic10", 1024)]
body = b""
for kind, size in types:
    with open(f"{folder}/icon_{size}.png", "rb") as f:
        png = f.read()
    body += kind.encode("ascii") + struct.pack(">I", 8 + len(png)) + png
with open(output, "wb") as f:
    f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
EOF

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work"/icon_*.png "$keep"/
fi
echo "$output written"
