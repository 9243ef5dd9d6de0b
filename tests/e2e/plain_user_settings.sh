#!/usr/bin/env bash
# Lumek run by a plain user, whom read-only folders and files stop: unzipped
# into a folder the user may not write, it keeps the settings in the user's
# own local application data; with a read-only LUMEK.ini beside it, exit asks
# Retry or Cancel. Cancel ends Lumek with the file as it was, and Retry after
# the file was made writable saves it.
source "$(dirname "$0")/lib.sh" "$@"
BOX_PATTERN='"Lumek": \("lumek.exe" "lumek.exe"\)'
GREEN=00FF00

ended_with_0() {
  e2e_eventually 20 bash -c "! kill -0 $E2E_PID 2>/dev/null" || e2e_fail "$1: Lumek still runs 20 s later"
  e2e_wait_exit
  [ "$E2E_EXIT" = "0" ] && e2e_pass "$1: Lumek ended with 0" || e2e_fail "$1: exit code $E2E_EXIT"
}

# Compares the file $2 byte for byte with what the command after it prints.
same_bytes() {
  local label=$1 file=$2
  shift 2
  if cmp -s <("$@") "$file"; then
    e2e_pass "$label"
  else
    e2e_fail "$label: $file holds $(od -c "$file" 2>&1 | head -4 | tr '\n' ' ')"
  fi
}

vertical_line_green_at() {
  xdotool mousemove "$1" 300
  [ "$(e2e_pixel "$(e2e_shot plain-user-line)" $(($1 + 1)) 100)" = $GREEN ]
}

# Exit shows the box naming the file beside the exe; answers it with $2.
exit_through_the_box() {
  local label=$1 known id text
  known=$(e2e_window_ids "$BOX_PATTERN")
  e2e_ctl close
  if ! e2e_wait_new_window "$BOX_PATTERN" 15 "$known"; then
    e2e_fail "$label: exit showed no box"
    return 1
  fi
  id=${E2E_NEW%% *}
  text=$(e2e_ctl box-text | iconv -f CP932 -t UTF-8)
  case "$text" in
    *"$(winepath -w "$E2E_DIR" 2>/dev/null)\\LUMEK.ini に書き込めません"*) e2e_pass "$label: the box names the file" ;;
    *) e2e_fail "$label: the box says '$text'" ;;
  esac
  [ -z "${3:-}" ] || "$3"
  e2e_ctl box-answer "$2" || e2e_fail "$label: lumekctl found no box to answer"
  e2e_eventually 10 e2e_window_gone "$id" || e2e_fail "$label: the box stayed open"
}

e2e_become_plain_user || e2e_finish
PER_USER=$(e2e_plain_user_settings)
# The user's prefix outlives the test: a file an earlier run saved goes first.
rm -rf "$(dirname "$PER_USER")"

# The exe's folder is root's: the user may read it, not write it.
e2e_start || e2e_finish
e2e_ctl close
ended_with_0 "read-only folder"
[ ! -e "$E2E_DIR/LUMEK.ini" ] && e2e_pass "nothing was written beside the exe" || e2e_fail "LUMEK.ini beside the exe"
same_bytes "the settings were saved to the user's own file" "$PER_USER" e2e_settings_text 1 1 0 255 1 1 20

# The next start reads that file, and its exit writes it back.
e2e_settings_text 1 1 0 65280 1 1 20 > "$PER_USER"
e2e_start || e2e_finish
e2e_eventually 5 vertical_line_green_at 500 && e2e_pass "the colour in the user's file was read" ||
  e2e_fail "the lines are not the green the user's file holds"
e2e_ctl close
ended_with_0 "second start"
same_bytes "the user's file was written back" "$PER_USER" e2e_settings_text 1 1 0 65280 1 1 20

# A folder the user owns with a read-only LUMEK.ini in it: portable use, and the file cannot be written.
e2e_plain_user_folder
READ_ONLY='[SET]\r\nXYBOLD=3\r\n'
printf "$READ_ONLY" > "$E2E_DIR/LUMEK.ini"
chmod 444 "$E2E_DIR/LUMEK.ini"
e2e_start || e2e_finish
exit_through_the_box "read-only file, Cancel" cancel
ended_with_0 "Cancel"
same_bytes "Cancel left LUMEK.ini as it was" "$E2E_DIR/LUMEK.ini" printf "$READ_ONLY"

make_writable() { chmod a+w "$E2E_DIR/LUMEK.ini"; }
e2e_start || e2e_finish
exit_through_the_box "read-only file, Retry once writable" retry make_writable
ended_with_0 "Retry"
# The key the file held keeps its place at the top.
saved_pass() { e2e_settings_text 1 1 0 255 3 1 20 | awk 'NR == 1 { print; print "XYBOLD=3\r"; next } $0 != "XYBOLD=3\r"'; }
same_bytes "Retry saved LUMEK.ini" "$E2E_DIR/LUMEK.ini" saved_pass
e2e_finish
