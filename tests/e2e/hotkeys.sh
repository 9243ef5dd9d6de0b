#!/usr/bin/env bash
# The global hotkeys, pressed while a window of another program has the
# keyboard: the show/hide hotkey (Lumek's default) hides the lines and shows
# them again at the pointer; the stay-put hotkey set in LUMEK.ini keeps them
# still while the pointer moves 200 px, and a second press brings them to it.
# Every other key still reaches that window.
#
# Wine: a hotkey fires only while a window of a Windows program has the
# keyboard (Wine sees keys through that window's X focus; on Windows a hotkey
# fires whatever has the focus). The test's own window (lumekctl pad) is it.
source "$(dirname "$0")/lib.sh" "$@"
SHOW_HIDE=ctrl+shift+F2
STAY_PUT=ctrl+shift+F3

printf '[SET]\r\nSTAYKEY=Ctrl+Shift+F3\r\n' > "$E2E_DIR/LUMEK.ini"
log="$E2E_DIR/pad.txt"
# The pad first: Wine's tray window, which comes with the first icon, would take the focus otherwise.
wine "$E2E_CTL" pad 100 100 500 400 60 > "$log" 2>&1 &
e2e_own_process $!
e2e_eventually 20 grep -q ready "$log" || { e2e_fail "the pad did not get the foreground"; e2e_finish; }
e2e_start || e2e_finish

lines_hidden() { ! e2e_window_viewable '"[XY]Form1"'; }
# True when the vertical line is viewable at x = $1 + 1 and the horizontal one at y = $2 + 1.
lines_at() {
  local x y
  x=$(e2e_viewable_windows '"XForm1"' | sed -E 's/.*\+(-?[0-9]+)\+(-?[0-9]+)$/\1/')
  y=$(e2e_viewable_windows '"YForm1"' | sed -E 's/.*\+(-?[0-9]+)\+(-?[0-9]+)$/\2/')
  [ "$x" = $(($1 + 1)) ] && [ "$y" = $(($2 + 1)) ]
}
typed() { tr -d '\r' < "$log" | grep '^char ' | cut -c6 | tr -d '\n'; }

xdotool mousemove 300 250
e2e_eventually 5 lines_at 300 250 || e2e_fail "the lines did not follow the pointer to (300, 250)"

xdotool key $SHOW_HIDE
e2e_eventually 5 lines_hidden && e2e_pass "$SHOW_HIDE hid the lines" || e2e_fail "$SHOW_HIDE did not hide the lines"
xdotool type --delay 40 ab
xdotool mousemove 450 350
xdotool key $SHOW_HIDE
e2e_eventually 5 lines_at 450 350 && e2e_pass "$SHOW_HIDE showed the lines at the pointer" ||
  e2e_fail "$SHOW_HIDE did not show the lines at the pointer (450, 350)"

xdotool key $STAY_PUT
sleep 0.3
xdotool mousemove 650 350 sleep 0.2 mousemove 650 550
sleep 1
lines_at 450 350 && e2e_pass "$STAY_PUT kept the lines still while the pointer moved 200 px" ||
  e2e_fail "the lines left (450, 350) after $STAY_PUT: $(e2e_viewable_windows '"[XY]Form1"' | tr '\n' ' ')"
xdotool type --delay 40 cd
xdotool key $STAY_PUT
e2e_eventually 5 lines_at 650 550 && e2e_pass "a second $STAY_PUT brought the lines to the pointer" ||
  e2e_fail "a second $STAY_PUT did not bring the lines to the pointer (650, 550)"

sleep 0.3
[ "$(typed)" = abcd ] && e2e_pass "the pad got every other key" || e2e_fail "the pad got '$(typed)' of abcd"
grep -q '^foreground ' "$log" && e2e_fail "the pad lost the foreground: $(grep '^foreground ' "$log" | head -3)" ||
  e2e_pass "the pad kept the foreground"
e2e_finish
