#!/usr/bin/env bash
# A program in the foreground that hides the pointer over its window (as an
# editor does while one types) sets the lines aside with AUTOHIDE=1, and
# they come back when it shows the pointer; without AUTOHIDE they stay.
# Wine: GetCursorInfo reports the foreground thread's cursor, so the pad
# holds the foreground and the pointer from before Lumek starts.
source "$(dirname "$0")/lib.sh" "$@"

lines_shown() { e2e_window_viewable '"XForm1"' && e2e_window_viewable '"YForm1"'; }
lines_aside() { ! e2e_window_viewable '"XForm1"' && ! e2e_window_viewable '"YForm1"'; }
# True once the pad has printed the line at least $2 times.
pad_says() { [ "$(grep -c "$1" "$E2E_DIR/pad.out")" -ge "${2:-1}" ]; }
FLAG="$E2E_DIR/hide.flag"

: > "$E2E_DIR/pad.out"
wine "$E2E_CTL" pad 200 200 400 300 40 "$(winepath -w "$FLAG" 2>/dev/null)" > "$E2E_DIR/pad.out" 2>&1 &
e2e_own_process $!
xdotool mousemove 400 350
e2e_eventually 10 pad_says ready || e2e_fail "the pad did not come up"
round=0
for autohide in 1 0; do
  round=$((round + 1))
  printf '[SET]\r\nSOUND=0\r\nAUTOHIDE=%s\r\n' $autohide > "$E2E_DIR/LUMEK.ini"
  e2e_start || e2e_finish
  : > "$FLAG"
  e2e_eventually 3 pad_says "pointer hidden" $round || e2e_fail "the pad did not hide the pointer"
  if [ $autohide = 1 ]; then
    e2e_eventually 2 lines_aside && e2e_pass "AUTOHIDE=1: the lines step aside while the pointer is hidden" ||
      e2e_fail "AUTOHIDE=1: the lines still show over a hidden pointer"
  else
    sleep 1
    lines_shown && e2e_pass "AUTOHIDE=0: the lines stay over a hidden pointer" || e2e_fail "AUTOHIDE=0: the lines went away"
  fi
  rm -f "$FLAG"
  e2e_eventually 3 pad_says "pointer shown" $round || e2e_fail "the pad did not show the pointer again"
  e2e_eventually 2 lines_shown && e2e_pass "AUTOHIDE=$autohide: the lines show with the pointer" ||
    e2e_fail "AUTOHIDE=$autohide: the lines do not show with the pointer"
  # Lumek's own close, the pad kept for the next round.
  e2e_ctl close >/dev/null 2>&1 || true
  e2e_wait_exit
done
e2e_finish
