#!/usr/bin/env bash
# Two copies of Lumek never run in one session. A second LUMEK.exe, started
# from another folder, ends at once with 0, and one icon and one crosshair
# stay: the running Lumek's, shown again if the user had hidden it. The one
# Lumek still takes its turn with LUMEK.ini against any other process that has it: its write at exit waits while a helper holds the
# turn, then leaves every key.
source "$(dirname "$0")/lib.sh" "$@"
# An upper bound only: the helper lets go as soon as the test says so.
HOLD_SECONDS=60

# The file Lumek starts from: one key, so its write at exit adds the rest.
START_TEXT='[SET]\r\nXYBOLD=2\r\n'

# What Lumek writes over that file: the key it held keeps its place at the top.
expected_settings_text() {
  printf '[SET]\r\nXYBOLD=2\r\nXVISIBLE=1\r\nYVISIBLE=1\r\nWARP=0\r\nXYCOLOR=255\r\nSOUND=1\r\nSPEED=20\r\nALLSCREENS=0\r\nHOTKEY=Ctrl+Shift+F2\r\nSTAYKEY=\r\nOPACITY=100\r\nOUTLINE=0\r\nOUTLINECOLOR=0\r\nGAP=0\r\nLENGTH=0\r\nAUTOHIDE=0\r\n'
}

printf "$START_TEXT" > "$E2E_DIR/LUMEK.ini"
e2e_start || e2e_finish
e2e_eventually 20 e2e_tray_icon_drawn 0 || e2e_fail "no icon in the tray window"

lines_hidden() { ! e2e_window_viewable '"[XY]Form1"'; }
lines_shown() { e2e_window_viewable '"XForm1"' && e2e_window_viewable '"YForm1"'; }

# --- a second start --------------------------------------------------------
# The pointer rests away from the tray, so the lines the second start shows
# again never cross the tray's slots in the screenshot below.
xdotool mousemove 640 400
# The user hides the crosshair: the double-click as the shell posts it.
wine "$E2E_CTL" tray-notify 0x203 0x202 || e2e_fail "could not post the double-click to the tray window"
e2e_eventually 5 lines_hidden && e2e_pass "a double-click hid the lines" || e2e_fail "a double-click did not hide the lines"
ELSEWHERE="$E2E_DIR/elsewhere"
mkdir -p "$ELSEWHERE"
cp "$E2E_DIR/LUMEK.exe" "$ELSEWHERE/"
started=$(date +%s%N)
(cd "$ELSEWHERE" && exec wine LUMEK.exe >/dev/null 2>&1) &
SECOND_PID=$!
e2e_own_process "$SECOND_PID"
# While it runs, the screen never shows a second crosshair.
most_lines=0
while kill -0 "$SECOND_PID" 2>/dev/null && [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 3000 ]; do
  lines=$(e2e_viewable_windows '"XForm1"' | wc -l)
  [ "$lines" -gt "$most_lines" ] && most_lines=$lines
  sleep 0.1
done
ms=$(( ($(date +%s%N) - started) / 1000000 ))
shot=$(e2e_shot second-start)
[ "$(e2e_tray_slot_colours "$shot" 1)" -le 1 ] && e2e_pass "one icon stays in the tray" ||
  e2e_fail "a second icon is in the tray: $shot"
# A second Lumek that stays is ended here, so the checks below still run.
kill -0 "$SECOND_PID" 2>/dev/null && kill "$SECOND_PID"
second_exit=0
e2e_wait_helper "$SECOND_PID" || second_exit=$?
[ "$ms" -le 2000 ] && e2e_pass "the second start ended after $ms ms" ||
  e2e_fail "the second start ended after $ms ms, not within 2 s"
[ "$second_exit" -eq 0 ] && e2e_pass "the second start ended with 0" ||
  e2e_fail "the second start ended with $second_exit"
[ "$most_lines" -le 1 ] && e2e_pass "no second vertical line appeared" || e2e_fail "$most_lines vertical lines were shown"
wine "$E2E_CTL" wait-count 1 5 && e2e_pass "one Lumek runs" || e2e_fail "not one Lumek runs"
e2e_eventually 5 lines_shown && e2e_pass "the running Lumek showed its hidden lines again" ||
  e2e_fail "the hidden lines stayed hidden after the second start"

# --- the settings turn ------------------------------------------------------
(cd "$E2E_DIR" && exec wine "$E2E_CTL" hold-turn LUMEK.ini $HOLD_SECONDS release > "$E2E_DIR/hold.out" 2>&1) &
HOLDER_PID=$!
e2e_own_process "$HOLDER_PID"
e2e_eventually 15 grep -q held "$E2E_DIR/hold.out" || { e2e_fail "the helper could not take the turn: $(cat "$E2E_DIR/hold.out")"; e2e_finish; }
wine "$E2E_CTL" close || e2e_fail "lumekctl found no Lumek to close"
sleep 1.5
if cmp -s <(printf "$START_TEXT") "$E2E_DIR/LUMEK.ini" && kill -0 "$E2E_PID" 2>/dev/null; then
  e2e_pass "while the helper holds the turn, Lumek waits and LUMEK.ini is as it was"
else
  e2e_fail "Lumek did not wait for its turn: $(od -c "$E2E_DIR/LUMEK.ini" 2>&1 | head -4 | tr '\n' ' ')"
fi
touch "$E2E_DIR/release"
e2e_wait_helper "$HOLDER_PID" || e2e_fail "the helper ended with an error"
e2e_eventually 10 bash -c "! kill -0 $E2E_PID 2>/dev/null" && e2e_pass "Lumek ended once the turn was free" ||
  e2e_fail "Lumek still runs 10 s after the turn was free"
e2e_wait_exit
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "Lumek ended with $E2E_EXIT"
if cmp -s <(expected_settings_text) "$E2E_DIR/LUMEK.ini"; then
  e2e_pass "LUMEK.ini holds every key with its value"
else
  e2e_fail "LUMEK.ini lost or changed keys: $(od -c "$E2E_DIR/LUMEK.ini" 2>&1 | head -8 | tr '\n' ' ')"
fi
e2e_finish
