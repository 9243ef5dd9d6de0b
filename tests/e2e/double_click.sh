#!/usr/bin/env bash
# Real clicks on the tray icon, nothing posted: a double-click hides the
# crosshair and the next one shows it again, without touching the menu's
# check marks (so nothing of it is saved); a single left click opens the menu
# once the double-click time has passed; a right click opens it at once, and
# only once.
#
# Wine's tray sends the double-click as the Windows shell does (press,
# release, NIN_SELECT, double-click, release, NIN_SELECT) and the context
# menu after the right release.
source "$(dirname "$0")/lib.sh" "$@"
RED=FF0000
# Wine's double-click time: the bench's prefix sets none, so the default.
DOUBLE_CLICK_MS=500

# True when a fresh screenshot shows the vertical line ($1 = 1) or not ($1 = 0)
# and the horizontal one ($2) through the pointer.
lines_shown() {
  local shot vertical=0 horizontal=0
  shot=$(e2e_shot "$3")
  [ "$(e2e_count_row "$shot" 100 $RED)" -gt 0 ] && vertical=1
  [ "$(e2e_count_column "$shot" 100 $RED)" -gt 0 ] && horizontal=1
  [ "$vertical$horizontal" = "$1$2" ]
}

expect_lines() {  # label vertical horizontal
  local name
  name=$(echo "$1" | tr -c 'a-z0-9\n' -)
  if e2e_eventually 10 lines_shown "$2" "$3" "$name"; then
    e2e_pass "$1: vertical line $2, horizontal line $3"
  else
    e2e_fail "$1: expected vertical $2 and horizontal $3 (screenshot $E2E_SHOTS/$name.png)"
  fi
}

to_icon() {
  e2e_tray_icon 0
  xdotool mousemove "$E2E_ICON_X" "$E2E_ICON_Y"
  sleep 0.3
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits up to 5 s, polling without pauses, for a viewable menu not among the
# ids in $2; sets MENU_ID and MENU_MS, the milliseconds since $1.
new_menu_after() {
  local start=$1 known=$2 id
  while [ $(($(now_ms) - start)) -lt 5000 ]; do
    for id in $(xwininfo -root -tree | grep -E "$E2E_POPUP_PATTERN" | awk '{print $1}'); do
      case " $known " in *" $id "*) continue ;; esac
      if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
        MENU_MS=$(($(now_ms) - start))
        MENU_ID=$id
        return 0
      fi
    done
  done
  return 1
}

# A real double-click on the icon; no menu may open from it.
double_click() {
  local known
  to_icon
  known=$(e2e_window_ids "$E2E_POPUP_PATTERN")
  xdotool click --repeat 2 --delay 80 1
  if e2e_wait_new_window "$E2E_POPUP_PATTERN" 2 "$known"; then
    e2e_fail "$1 opened a menu"
    read -r id _ <<< "$E2E_NEW"
    e2e_click 300 200
    e2e_eventually 10 e2e_window_gone "$id"
  else
    e2e_pass "$1 opened no menu"
  fi
}

# Clicks button $2 on the icon; passes when exactly one menu opens within
# $3 ms, then dismisses it with a click beside it.
click_opens_menu_once() {
  local label=$1 button=$2 limit=$3 known start id
  to_icon
  known=$(e2e_window_ids "$E2E_POPUP_PATTERN")
  start=$(now_ms)
  xdotool click "$button"
  if ! new_menu_after "$start" "$known"; then
    e2e_fail "$label opened no menu"
    return
  fi
  [ "$MENU_MS" -le "$limit" ] && e2e_pass "$label opened the menu after $MENU_MS ms" ||
    e2e_fail "$label opened the menu after $MENU_MS ms, over $limit ms"
  id=$MENU_ID
  e2e_click 300 200
  e2e_eventually 10 e2e_window_gone "$id" || e2e_fail "$label: a click beside the menu did not dismiss it"
  # A second menu would open only after the first one closed.
  known=$(e2e_window_ids "$E2E_POPUP_PATTERN")
  if e2e_wait_new_window "$E2E_POPUP_PATTERN" 2 "$known"; then
    e2e_fail "$label opened the menu a second time"
    read -r id _ <<< "$E2E_NEW"
    e2e_click 300 200
  else
    e2e_pass "$label opened the menu only once"
  fi
}

e2e_start || e2e_finish
e2e_eventually 20 e2e_tray_icon_drawn 0 || { e2e_fail "no icon in the tray window"; e2e_finish; }
to_icon
expect_lines "at start" 1 1

double_click "the first double-click"
expect_lines "after the first double-click" 0 0
double_click "the second double-click"
expect_lines "after the second double-click" 1 1

click_opens_menu_once "a left click" 1 $((DOUBLE_CLICK_MS + 300))
click_opens_menu_once "a right click" 3 $((DOUBLE_CLICK_MS + 300))
expect_lines "after the menus" 1 1

# Exit while hidden: the marks were never touched, so both lines are saved as
# shown and come back at the next start.
double_click "the third double-click"
expect_lines "after the third double-click" 0 0
wine "$E2E_CTL" close
e2e_wait_exit
[ "$E2E_EXIT" = "0" ] && e2e_pass "exit code 0" || e2e_fail "exit code $E2E_EXIT"
e2e_check_settings "closed while hidden by a double-click" 1 1 0 255 1 1 20
e2e_start || e2e_finish
e2e_eventually 20 e2e_tray_icon_drawn 0 || { e2e_fail "no icon in the tray window after the restart"; e2e_finish; }
to_icon
expect_lines "restarted" 1 1

# Hidden by a double-click, then the vertical line unchecked: the next
# double-click shows the horizontal line only.
double_click "the fourth double-click"
expect_lines "after the fourth double-click" 0 0
e2e_menu_choose "$E2E_ITEM_DISPLAY" 0
expect_lines "vertical line unchecked while hidden" 0 0
double_click "the fifth double-click"
expect_lines "after the fifth double-click" 0 1

wine "$E2E_CTL" close
e2e_wait_exit
e2e_check_settings "after unchecking the vertical line" 0 1 0 255 1 1 20
e2e_finish
