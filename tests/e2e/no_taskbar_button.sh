#!/usr/bin/env bash
# Lumek never has a taskbar button, not even for a moment at start-up: in
# Wine's own desktop with its taskbar, no button for a window of Lumek's shows
# while Lumek starts and runs its first seconds. The taskbar is watched from
# inside that desktop every 50 ms.
#
# Wine: its taskbar gives a button to every visible unowned window, a tool
# window too, and keeps it after the window is hidden again.
source "$(dirname "$0")/lib.sh" "$@"
# Wine: its own desktop's size stays the display's size for every later
# program of the prefix, however this test ends: the tests after it on this
# desktop start a new Wine session, which reads the display anew.
trap 'e2e_new_session; e2e_cleanup' EXIT

# Wine gives a desktop named "shell" its taskbar.
desktop="/desktop=shell,1024x768"
cp "$E2E_CTL" "$E2E_DIR/"
watch="$E2E_DIR/taskbar.txt"
(cd "$E2E_DIR" && exec wine explorer "$desktop" lumekctl.exe taskbar-watch 8 "$(winepath -w "$watch")") &
e2e_own_process $!
e2e_eventually 15 grep -qs "^taskbar$" "$watch" || { e2e_fail "the desktop's taskbar was not found ($(cat "$watch" 2>&1))"; e2e_finish; }

(cd "$E2E_DIR" && exec wine explorer "$desktop" LUMEK.exe >/dev/null 2>&1) &
e2e_own_process $!
e2e_eventually 10 grep -qs "^lumek$" "$watch" && e2e_pass "Lumek started in the desktop with a taskbar" \
  || e2e_fail "Lumek did not start in the desktop"
# The watch ends 8 s after it began, at least 5 s into Lumek's run.
sleep 5.5
buttons=$(grep '^button ' "$watch" | tr '\n' ';')
if grep -qE '^button (TApplication|TMainForm1|TXForm1|TYForm1|TUtilWindow) ' "$watch"; then
  e2e_fail "a taskbar button showed for Lumek: $buttons"
else
  e2e_pass "no taskbar button for Lumek in its first 5 s (buttons seen: ${buttons:-none})"
fi

lumek=$(e2e_lumek_pid) || lumek=""
(cd "$E2E_DIR" && wine explorer "$desktop" lumekctl.exe close >/dev/null 2>&1)
e2e_eventually 10 bash -c "! kill -0 ${lumek:-0} 2>/dev/null" && e2e_pass "Lumek closed" || e2e_fail "Lumek did not close"
e2e_finish
