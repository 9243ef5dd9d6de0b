#!/usr/bin/env bash
# Real clicks on a tray icon reach the tray icon component as the shell's
# version-4 notifications and raise its events in the promised order: a click,
# a double-click (press, release, double-click, release), a right click (its
# context menu at the anchor) and a middle click.
#
# traydemo.exe (tests/tools/traydemo.cpp) holds one tray icon, logs each
# callback message as a "shell" line and then its events; it ends by itself
# once QUIET_SECONDS pass without an event and logs "end".
# Wine's tray turns a fast second press into WM_LBUTTONDBLCLK as the Windows
# shell does, keeps version 4 (the icon's identifier in the high word, the
# click as the anchor), sends NIN_SELECT after every left release and
# WM_CONTEXTMENU after the right release. Wine differences: it answers
# NIM_SETFOCUS with FALSE, and its tray takes no keyboard focus, so it never
# sends NIN_KEYSELECT.
source "$(dirname "$0")/lib.sh" "$@"
QUIET_SECONDS=8
LOG="$E2E_DIR/events.log"
cp "$E2E_BUILD/tests/traydemo.exe" "$E2E_BUILD/generated/icons/tray.ico" "$E2E_DIR/"

(cd "$E2E_DIR" && exec wine traydemo.exe events.log tray.ico $QUIET_SECONDS >/dev/null 2>&1) &
DEMO_PID=$!
e2e_own_process "$DEMO_PID"
# Wine: a program started while the previous desktop process winds down may
# wait many seconds for its desktop; hence the generous wait.
e2e_eventually 60 grep -qs '^ready' "$LOG" || { e2e_fail "traydemo did not start"; e2e_finish; }
e2e_eventually 30 e2e_tray_icon_drawn 0 || { e2e_fail "no tray icon"; e2e_finish; }
e2e_tray_icon 0
xdotool mousemove "$E2E_ICON_X" "$E2E_ICON_Y"
sleep 0.5

# Each gesture waits for its last event, and pauses twice the double-click
# time (500 ms) so that gestures never merge.
gesture() {
  local label=$1 last=$2 before
  shift 2
  before=$(wc -l < "$LOG")
  xdotool "$@"
  if e2e_eventually 10 bash -c "tail -n +$((before + 1)) '$LOG' | grep -q '^$last\$'"; then
    e2e_pass "$label: events arrived"
  else
    e2e_fail "$label: no '$last' in the log"
  fi
  sleep 1
}
gesture "click" "OnMouseUp left" click 1
gesture "double-click" "OnMouseDown left double" click --repeat 2 --delay 80 1
gesture "right click" "focus handed back: no" click 3
gesture "middle click" "OnMouseUp middle" click 2

expected="ready
OnMouseDown left
OnClick
OnMouseUp left
OnMouseDown left
OnClick
OnMouseUp left
OnDblClick
OnMouseDown left double
OnClick
OnMouseUp left
OnMouseDown right
OnClick
OnMouseUp right
OnContextMenu $E2E_ICON_X,$E2E_ICON_Y
focus handed back: no
OnMouseDown middle
OnClick
OnMouseUp middle"
actual=$(grep -v '^shell ' "$LOG")
if [ "$actual" = "$expected" ]; then
  e2e_pass "the events came in the promised order"
else
  e2e_fail "events differ:"
  diff <(echo "$expected") <(echo "$actual") | sed 's/^/    /'
fi

# What the shell sent, pointer moves left out: every message names icon 0
# and carries the click as its anchor.
at="id 0 at $E2E_ICON_X,$E2E_ICON_Y"
expected_shell=$(printf 'shell %s '"$at"'\n' 0x201 0x202 0x400 0x201 0x202 0x400 0x203 0x202 0x400 0x204 0x205 0x7b 0x207 0x208)
actual_shell=$(grep '^shell ' "$LOG" | grep -v '^shell 0x200 ')
if [ "$actual_shell" = "$expected_shell" ]; then
  e2e_pass "the shell sent the version-4 messages with the anchor"
else
  e2e_fail "shell messages differ:"
  diff <(echo "$expected_shell") <(echo "$actual_shell") | sed 's/^/    /'
fi

e2e_eventually $((QUIET_SECONDS + 30)) grep -q '^end' "$LOG" && e2e_pass "traydemo ended by itself" || e2e_fail "traydemo did not end"
e2e_wait_helper "$DEMO_PID" || e2e_fail "traydemo exit code $?"
e2e_finish
