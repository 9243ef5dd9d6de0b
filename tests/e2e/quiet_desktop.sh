#!/usr/bin/env bash
# Lumek stays quiet on a busy desktop, in one start: another program's
# topmost window that puts itself back over the vertical line every 50 ms
# (lumekctl's fighter) starts no raise war, and a locked session hears no
# heartbeat until it is unlocked. Wine 8 accepts the session registration
# but never sends a notice, so lumekctl posts WM_WTSSESSION_CHANGE as Windows
# would. Wine's own traces count the beats played from memory (winmm).
source "$(dirname "$0")/lib.sh" "$@"

size=$(e2e_screen_size); W=${size%x*}; H=${size#*x}
trace="$E2E_DIR/winmm-trace.txt"
xdotool mousemove $((W / 2)) $((H / 2))
(cd "$E2E_DIR" && WINEDEBUG=trace+winmm exec wine LUMEK.exe >"$trace" 2>&1) &
E2E_PID=$!
wine "$E2E_CTL" wait-app 30 || e2e_fail "Lumek did not start"
beats() { grep -c 'Memory sound' "$trace"; }
more_beats_than() { [ "$(beats)" -gt "$1" ]; }

# The fighter runs for 15 s and counts from its fifth second; the lock and
# unlock below happen meanwhile, with the pointer still.
fights="$E2E_DIR/fighter.txt"
wine "$E2E_CTL" fighter 15 5 > "$fights" 2>&1 &
fighter=$!
e2e_own_process "$fighter"
e2e_eventually 10 grep -q shown "$fights" || e2e_fail "the fighter did not show"

e2e_eventually 5 more_beats_than 1 || e2e_fail "no heartbeat before the lock"
wine "$E2E_CTL" session lock || e2e_fail "the lock could not be posted"
sleep 1.2
locked=$(beats)
sleep 2.5
[ "$(beats)" -eq "$locked" ] && e2e_pass "locked: the heartbeat stopped within 1.2 s" ||
  e2e_fail "locked: $(($(beats) - locked)) beats after the first 1.2 s"
wine "$E2E_CTL" session unlock || e2e_fail "the unlock could not be posted"
e2e_eventually 3 more_beats_than "$locked" && e2e_pass "unlocked: the heartbeat beats again" ||
  e2e_fail "unlocked: no beat"

e2e_wait_helper "$fighter"
covered=$(tr -d '\r' < "$fights" | sed -n 's/^covered //p')
[ -n "$covered" ] && [ "$covered" -le 3 ] && e2e_pass "the fighter was covered $covered times in 10 s: no raise war" ||
  e2e_fail "the fighter was covered ${covered:-?} times in 10 s: $(tr -d '\r' < "$fights" | paste -sd' ')"
e2e_finish
