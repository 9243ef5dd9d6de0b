#!/usr/bin/env bash
# The lines' look on the screen, from one start: a white outline on both
# sides of the red core, a gap left free around the pointer, a length each
# way from it, and the opacity handed to the X server, which a compositing
# manager then blends with what lies under the lines.
source "$(dirname "$0")/lib.sh" "$@"
RED=FF0000
WHITE=FFFFFF
X=400
Y=300

# The colours along a column (x, from y0 to y1) or a row (y, from x0 to x1) of a screenshot, one a line.
column_colours() { convert "$1" -crop "1x$(($4 - $3 + 1))+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#'; }
row_colours() { convert "$1" -crop "$(($4 - $3 + 1))x1+$3+$2" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#'; }
line_pixels() { grep -c -E "^($RED|$WHITE)$" || true; }

printf '[SET]\r\nSOUND=0\r\nOPACITY=50\r\nOUTLINE=1\r\nOUTLINECOLOR=16777215\r\nGAP=30\r\nLENGTH=100\r\n' > "$E2E_DIR/LUMEK.ini"
e2e_start || e2e_finish
xdotool mousemove $X $Y
placed() { [ "$(e2e_pixel "$(e2e_shot look-placed)" $((X + 2)) $((Y + 50)))" = $RED ]; }
e2e_eventually 5 placed || true
shot=$(e2e_shot look)

# The outline: white at x+1, the core at x+2, white at x+3; the same across the horizontal line.
across="$(e2e_pixel "$shot" $((X + 1)) $((Y + 50))) $(e2e_pixel "$shot" $((X + 2)) $((Y + 50))) $(e2e_pixel "$shot" $((X + 3)) $((Y + 50)))"
[ "$across" = "$WHITE $RED $WHITE" ] && e2e_pass "vertical: outline, core, outline" || e2e_fail "vertical across x+1..x+3: $across"
across="$(e2e_pixel "$shot" $((X - 50)) $((Y + 1))) $(e2e_pixel "$shot" $((X - 50)) $((Y + 2))) $(e2e_pixel "$shot" $((X - 50)) $((Y + 3)))"
[ "$across" = "$WHITE $RED $WHITE" ] && e2e_pass "horizontal: outline, core, outline" || e2e_fail "horizontal across y+1..y+3: $across"
for column in $X $((X + 4)); do
  n=$(column_colours "$shot" $column 0 799 | line_pixels)
  [ "$n" -le 3 ] && e2e_pass "column $column holds no vertical line" || e2e_fail "column $column has $n line pixels"
done

# The gap: nothing of either line within 30 px of the hot spot, line just beyond.
n=$(column_colours "$shot" $((X + 2)) $((Y - 30)) $((Y + 30)) | grep -c $RED || true)
m=$(row_colours "$shot" $((Y + 2)) $((X - 30)) $((X + 30)) | grep -c $RED || true)
[ "$n" -le 1 ] && [ "$m" -le 1 ] && e2e_pass "gap: no core within 30 px (crossing pixels: $n, $m)" || e2e_fail "gap: $n and $m red pixels within 30 px"
# The gap shows what lies under the line, as its end does: the desktop, not a colour of its own.
under=$(e2e_pixel "$shot" $((X + 2)) $((Y + 300)))
in_gap="$(e2e_pixel "$shot" $((X + 2)) $((Y - 20))) $(e2e_pixel "$shot" $((X + 2)) $((Y + 20))) $(e2e_pixel "$shot" $((X - 20)) $((Y + 2))) $(e2e_pixel "$shot" $((X + 20)) $((Y + 2)))"
[ "$in_gap" = "$under $under $under $under" ] && e2e_pass "gap: the desktop shows through ($under)" || e2e_fail "gap: $in_gap where the desktop is $under"
beyond="$(e2e_pixel "$shot" $((X + 2)) $((Y - 31))) $(e2e_pixel "$shot" $((X + 2)) $((Y + 31))) $(e2e_pixel "$shot" $((X - 31)) $((Y + 2))) $(e2e_pixel "$shot" $((X + 31)) $((Y + 2)))"
[ "$beyond" = "$RED $RED $RED $RED" ] && e2e_pass "gap: line just beyond 30 px on all four sides" || e2e_fail "gap: just beyond: $beyond"

# The length: each line ends 100 px from the hot spot.
ends="$(e2e_pixel "$shot" $((X + 2)) $((Y - 100))) $(e2e_pixel "$shot" $((X + 2)) $((Y + 100))) $(e2e_pixel "$shot" $((X - 100)) $((Y + 2))) $(e2e_pixel "$shot" $((X + 100)) $((Y + 2)))"
past="$(e2e_pixel "$shot" $((X + 2)) $((Y - 101))) $(e2e_pixel "$shot" $((X + 2)) $((Y + 101))) $(e2e_pixel "$shot" $((X - 101)) $((Y + 2))) $(e2e_pixel "$shot" $((X + 101)) $((Y + 2)))"
[ "$ends" = "$RED $RED $RED $RED" ] && e2e_pass "length: line at 100 px each way" || e2e_fail "length: at 100 px: $ends"
[ "$(echo $past | grep -c -E "$RED|$WHITE")" = 0 ] && e2e_pass "length: nothing at 101 px" || e2e_fail "length: at 101 px: $past"

# Opacity 50 %: Wine hands it to the X server on each line's window.
for name in XForm1 YForm1; do
  id=$(xwininfo -root -tree | grep "\"$name\"" | head -1 | awk '{print $1}')
  opacity=$(xprop -id "$id" _NET_WM_WINDOW_OPACITY 2>/dev/null | grep -o '[0-9]\+$')
  # 128 of 255 as Wine scales it: 0x80808080; "about half" is within 1 %.
  if [ -n "$opacity" ] && [ "$opacity" -ge 2104533975 ] && [ "$opacity" -le 2190433321 ]; then
    e2e_pass "$name: _NET_WM_WINDOW_OPACITY $opacity, about half"
  else
    e2e_fail "$name: _NET_WM_WINDOW_OPACITY is '$opacity'"
  fi
done

# A compositing manager draws that opacity: the core is then half red, half
# what lies under it (the desktop, as seen beyond the line's end).
if command -v xcompmgr >/dev/null; then
  xcompmgr >/dev/null 2>&1 &
  compositor=$!
  e2e_own_process $compositor
  # Within 8 of each channel's mean of pure red and the desktop.
  blended() {
    local shot c under r g b ur ug ub
    shot=$(e2e_shot look-composited)
    c=$(e2e_pixel "$shot" $((X + 2)) $((Y + 60)))
    under=$(e2e_pixel "$shot" $((X + 2)) $((Y + 300)))
    r=$((16#${c:0:2})); g=$((16#${c:2:2})); b=$((16#${c:4:2}))
    ur=$((16#${under:0:2})); ug=$((16#${under:2:2})); ub=$((16#${under:4:2}))
    blend="$c over $under"
    [ $((r - (255 + ur) / 2)) -le 8 ] && [ $(((255 + ur) / 2 - r)) -le 8 ] &&
      [ $((g - ug / 2)) -le 8 ] && [ $((ug / 2 - g)) -le 8 ] && [ $((b - ub / 2)) -le 8 ] && [ $((ub / 2 - b)) -le 8 ]
  }
  blend=""
  if e2e_eventually 5 blended; then
    e2e_pass "composited: the core blends half and half ($blend)"
  else
    e2e_fail "composited: the core is not half red, half desktop ($blend)"
  fi
  kill $compositor 2>/dev/null
else
  echo "skip: no compositing manager (xcompmgr) on this machine"
fi
e2e_finish
