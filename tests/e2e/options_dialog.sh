#!/usr/bin/env bash
# The options dialog from the tray menu, driven from the keyboard: Enter
# takes what its fields hold, Esc changes nothing. While it shows it has the
# keyboard, so keys typed into it never reach the user's window behind it,
# and tracking goes on; when it closes the user's window gets the foreground
# back.
source "$(dirname "$0")/lib.sh" "$@"
RED=FF0000

e2e_start || e2e_finish
# The user's window, at the front after Lumek's icon took the first tray slot.
log="$E2E_DIR/pad.txt"
: > "$log"
wine "$E2E_CTL" pad 100 100 500 400 40 > "$log" 2>&1 &
e2e_own_process $!
e2e_eventually 20 grep -q ready "$log" || { e2e_fail "the user's window did not get the foreground"; e2e_finish; }

# Backspace empties the show-or-hide field, which has the keyboard first, a
# gap is typed into the line look; Enter is OK.
e2e_open_options_dialog || e2e_finish
read -r dialog w h x y <<< "$DIALOG"
e2e_pass "オプション(&O)... opened a $w x $h window at ($x, $y)"
# The docs picture: the dialog in its frame, the crosshair beside it.
xdotool mousemove 1200 780
sleep 0.5
shot=$(e2e_shot options-dialog)
convert "$shot" -crop "$((w + 10))x$((h + 32))+$((x - 5))+$((y - 27))" +repage "$E2E_SHOTS/docs-options-dialog.png"
echo "docs material: $E2E_SHOTS/docs-options-dialog.png"
texts=$(wine "$E2E_CTL" dialog-text "Lumek のオプション" | tr -d '\r')
missing=""
for expected in "線の見た目" "不透明度(&O):" "縁取り(&U):" "ポインターの周りの空き(&G):" "線の長さ(&L):" \
  "ポインターが隠れている間は線を隠す(&H)"; do
  grep -qxF -- "$expected" <<< "$texts" || missing="$missing [$expected]"
done
[ -z "$missing" ] && e2e_pass "the line look group in Japanese" || e2e_fail "missing texts:$missing"
# The hotkey field takes any chord as its own: Tab leaves it, then Alt+G
# selects the gap's number, which 40 types over.
xdotool key --delay 60 BackSpace Tab alt+g
xdotool type --delay 60 40
xdotool key Return
e2e_eventually 10 e2e_window_gone "$dialog" && e2e_pass "Enter closed the dialog" || e2e_fail "Enter left the dialog open"

e2e_open_options_dialog || e2e_finish
read -r dialog w h x y <<< "$DIALOG"
start=$(wc -l < "$log")
xdotool type --delay 60 abc
xdotool key --delay 60 ctrl+shift+k Tab x
sleep 0.5
e2e_window_viewable "^ *$dialog " && e2e_pass "typing leaves the dialog open" || e2e_fail "typing closed the dialog"
xdotool mousemove 900 650
sleep 0.8
moved=$(e2e_shot options-dialog-tracking)
[ "$(e2e_pixel "$moved" 901 740)" = $RED ] && e2e_pass "the vertical line follows the pointer while the dialog shows" ||
  e2e_fail "the vertical line is not at x 901 while the dialog shows"
[ "$(e2e_pixel "$moved" 901 660)" != $RED ] && e2e_pass "the gap set in the dialog leaves the pointer free" ||
  e2e_fail "the vertical line reaches 10 px below the pointer after a gap of 40"
xdotool key Escape
e2e_eventually 10 e2e_window_gone "$dialog" && e2e_pass "Esc closed the dialog" || e2e_fail "Esc left the dialog open"
sleep 0.5
keys=$(tail -n +$((start + 1)) "$log" | tr -d '\r' | grep '^char ' | cut -c6 | tr -d '\n')
[ -z "$keys" ] && e2e_pass "no key typed into the dialog reached the user's window" || e2e_fail "the user's window got '$keys'"
e2e_eventually 5 grep -q '^back' <(tail -n +$((start + 1)) "$log") && e2e_pass "the user's window has the foreground back" ||
  e2e_fail "the foreground did not come back: $(tail -n +$((start + 1)) "$log" | tr '\r\n' '  ')"

wine "$E2E_CTL" close
e2e_wait_exit
[ "$E2E_EXIT" = "0" ] && e2e_pass "exit code 0" || e2e_fail "exit code $E2E_EXIT"
# Enter emptied the show-or-hide hotkey; what Esc closed over was not kept.
E2E_DEFAULT_HOTKEYS=${E2E_DEFAULT_HOTKEYS/HOTKEY=Ctrl+Shift+F2/HOTKEY=}
E2E_DEFAULT_HOTKEYS=${E2E_DEFAULT_HOTKEYS/GAP=0/GAP=40}
e2e_check_settings "after Enter, then Esc" 1 1 0 255 1 1 20
e2e_finish
