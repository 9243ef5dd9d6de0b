#!/usr/bin/env bash
# The options dialog's "Start with Windows" box puts Lumek's shortcut in the
# user's Startup folder, pointing at this LUMEK.exe, and takes it away again.
# Wine: wineboot starts the Startup folder's shortcuts at every new session,
# so the shortcut never outlives the test.
source "$(dirname "$0")/lib.sh" "$@"

startup=$(find "$WINEPREFIX/drive_c/users" -maxdepth 8 -type d -ipath '*/Start Menu/Programs/StartUp' | head -1)
[ -n "$startup" ] || { e2e_fail "no Startup folder in the Wine prefix"; e2e_finish; }
link="$startup/Lumek.lnk"
rm -f "$link"
trap 'rm -f "$link"' EXIT

# Opens the options dialog from the tray menu, Alt+W turns the box over, Enter is OK.
turn_the_box_over() {
  e2e_open_options_dialog || return 1
  local dialog=${DIALOG%% *}
  xdotool key alt+w Return
  e2e_eventually 10 e2e_window_gone "$dialog" || { e2e_fail "Enter left the dialog open"; return 1; }
}

e2e_start || e2e_finish
turn_the_box_over || e2e_finish
if e2e_eventually 5 test -f "$link"; then
  e2e_pass "the box made Lumek.lnk in the Startup folder"
  exe=$(winepath -w "$E2E_DIR/LUMEK.exe")
  folder=$(winepath -w "$E2E_DIR")
  # Wine keeps the target's path as 8-bit text and the working folder as UTF-16.
  strings -a "$link" | grep -qxF "$exe" && e2e_pass "it starts $exe" || e2e_fail "Lumek.lnk does not start $exe"
  strings -a -el "$link" | grep -qF "$folder" && e2e_pass "in $folder" || e2e_fail "Lumek.lnk does not start in $folder"
else
  e2e_fail "no Lumek.lnk in $startup after the box was checked"
fi

turn_the_box_over || e2e_finish
e2e_eventually 5 test ! -e "$link" && e2e_pass "the box, cleared, removed Lumek.lnk" ||
  e2e_fail "Lumek.lnk is still there after the box was cleared"

wine "$E2E_CTL" close
e2e_wait_exit
[ "$E2E_EXIT" = "0" ] && e2e_pass "exit code 0" || e2e_fail "exit code $E2E_EXIT"
e2e_finish
