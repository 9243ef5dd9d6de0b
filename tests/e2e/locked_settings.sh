#!/usr/bin/env bash
# When LUMEK.ini cannot be written, exit shows a box titled "Lumek" that names
# the file and offers Retry and Cancel. Retry tries the whole save again, and
# saves once the file is free; Cancel ends Lumek with the file as it was.
#
# The bench runs as root, where a read-only folder does not stop a write, so a
# helper holds the file open without sharing instead.
source "$(dirname "$0")/lib.sh" "$@"
BOX_PATTERN='"Lumek": \("lumek.exe" "lumek.exe"\)'
# An upper bound only: the helper lets go as soon as the test says so.
HOLD_SECONDS=120

# Waits for the box and checks its text.
expect_box() {
  local label=$1 known=$2
  if ! e2e_wait_new_window "$BOX_PATTERN" 15 "$known"; then
    e2e_fail "$label: no box appeared"
    return 1
  fi
  local id w h x y
  read -r id w h x y <<< "$E2E_NEW"
  E2E_BOX=$id
  e2e_shot "locked-$label" >/dev/null
  local text
  text=$(e2e_ctl box-text | iconv -f CP932 -t UTF-8)
  case "$text" in
    *"$WINDOWS_INI に書き込めません"*"再試行"*"キャンセル"*) e2e_pass "$label: a box titled Lumek ($w x $h) says: $text" ;;
    *) e2e_fail "$label: the box text is '$text', expected $WINDOWS_INI に書き込めません, 再試行 and キャンセル" ;;
  esac
}

# Wine: on the bench's bare X display real input does not reach a background
# process's message box reliably (a click on a button never pressed it), so
# the helper answers the box as a press of the button does.
answer_box() {
  e2e_ctl box-answer "$1" || e2e_fail "lumekctl found no box to answer $1"
  e2e_eventually 10 e2e_window_gone "$E2E_BOX" || e2e_fail "the box stayed open after $1"
}

hold_settings() {
  (cd "$E2E_DIR" && exec wine "$E2E_CTL" hold LUMEK.ini $HOLD_SECONDS release > "$E2E_DIR/hold.out" 2>&1) &
  HOLD_PID=$!
  e2e_own_process "$HOLD_PID"
  e2e_eventually 15 grep -q held "$E2E_DIR/hold.out" || { e2e_fail "the helper could not hold LUMEK.ini"; e2e_finish; }
}

release_settings() {
  touch "$E2E_DIR/release"
  e2e_wait_helper "$HOLD_PID" || e2e_fail "the helper holding LUMEK.ini ended with $?"
  rm -f "$E2E_DIR/release" "$E2E_DIR/hold.out"
}

ended_with_0() {
  e2e_eventually 20 bash -c "! kill -0 $E2E_PID 2>/dev/null" || e2e_fail "$1: Lumek still runs 20 s later"
  e2e_wait_exit
  [ "$E2E_EXIT" = "0" ] && e2e_pass "$1: Lumek ended with 0" || e2e_fail "$1: exit code $E2E_EXIT"
}

e2e_start || e2e_finish
WINDOWS_INI="$(winepath -w "$E2E_DIR" 2>/dev/null)\\LUMEK.ini"
hold_settings

# Exit through the menu while the file is held: Retry fails again and asks
# again; once the helper lets go, Retry saves and Lumek ends.
known=$(e2e_window_ids "$BOX_PATTERN")
e2e_open_menu && e2e_menu_click "$E2E_ITEM_EXIT"
expect_box "menu-exit" "$known"
known=$(e2e_window_ids "$BOX_PATTERN")
answer_box retry
expect_box "retry-while-held" "$known"
release_settings
answer_box retry
ended_with_0 "Retry once the file is free"
e2e_check_settings "after Retry" 1 1 0 255 1 1 20

# A close request takes the same road; Cancel ends Lumek and leaves the file
# as it was (changed after the start, so a save would show).
e2e_start || e2e_finish
printf '[SET]\r\nXYBOLD=3\r\n' > "$E2E_DIR/LUMEK.ini"
hold_settings
known=$(e2e_window_ids "$BOX_PATTERN")
e2e_ctl close
expect_box "close-request" "$known"
answer_box cancel
ended_with_0 "Cancel"
release_settings
cmp -s <(printf '[SET]\r\nXYBOLD=3\r\n') "$E2E_DIR/LUMEK.ini" && e2e_pass "Cancel left LUMEK.ini as it was" ||
  e2e_fail "Cancel changed LUMEK.ini: $(od -c "$E2E_DIR/LUMEK.ini" | head -3 | tr '\n' ' ')"
e2e_finish
