#!/usr/bin/env bash
# Where the user interface is not Japanese (Wine under the C locale), the menu
# speaks English: Wine's menu trace shows every caption Lumek sets, all of
# them legible, none a question mark or a replacement character. So does the
# options dialog.
source "$(dirname "$0")/lib.sh" "$@"

trace="$E2E_DIR/menu-trace.txt"
(cd "$E2E_DIR" && LC_ALL=C WINEDEBUG=trace+menu exec wine LUMEK.exe >"$trace" 2>&1) &
E2E_PID=$!
wine "$E2E_CTL" wait-app 30 || e2e_fail "Lumek did not start"
# A press posted before start-up has ended would open the menu late, where
# the click that should dismiss it lands.
[ -n "$(wine "$E2E_CTL" settled 30 | tr -d '\r')" ] || e2e_fail "Lumek's start-up did not end"
# A middle-button press on the icon opens the menu at once, which builds
# every level before it shows.
known=$(e2e_window_ids "$E2E_POPUP_PATTERN")
# The menu opens at the pointer: away from where the click that dismisses it
# lands, wherever the desktop's last test left the pointer.
xdotool mousemove 200 150
wine "$E2E_CTL" tray-notify 0x207
if e2e_wait_new_window "$E2E_POPUP_PATTERN" 20 "$known"; then
  # A click away from the menu dismisses it (an open menu holds the pointer).
  # A menu still open would keep Lumek from closing: Esc then ends it.
  read -r menu _ <<< "$E2E_NEW"
  e2e_click 900 700
  if ! e2e_eventually 10 e2e_window_gone "$menu"; then
    e2e_fail "a click beside the menu did not dismiss it"
    xdotool key Escape
  fi
else
  e2e_fail "the middle-button press opened no menu"
fi
# Lumek's items have small command numbers; the system menus' are 0xF000 and up.
captions=$(grep -E 'set_menu_item_info to: \{ ID=0x[0-9a-f]{1,3}, ' "$trace" | grep -o 'Text=L"[^"]*"' |
  sed -E 's/^Text=L"//; s/"$//')
count=$(grep -c . <<< "$captions")
[ "$count" -eq 22 ] && e2e_pass "22 captions set" || e2e_fail "$count captions set: $(tr '\n' '|' <<< "$captions")"
missing=""
for expected in "&Close" "Cursor &Display" "&Vertical Line" "&Horizontal Line" "Span &All Screens" \
  "&Wrap at Screen Edges" "Line C&olour..." "O&ptions..." "Line &Thickness" "&Extra Fine (1 px)" "&Fine (2 px)" "&Bold (3 px)" \
  "E&xtra Bold (4 px)" "Tracking &Speed" "&Fast (20 ms)" "F&airly Fast (60 ms)" "Fairly S&low (180 ms)" \
  "Sl&ow (540 ms)" "&Heartbeat" "User's &Guide" "&Information..." "E&xit"; do
  grep -qxF -- "$expected" <<< "$captions" || missing="$missing [$expected]"
done
[ -z "$missing" ] && e2e_pass "every caption in English" || e2e_fail "missing captions:$missing"
illegible=$(grep -E '\?|\\xfffd' <<< "$captions")
[ -z "$illegible" ] && e2e_pass "no question mark or replacement character" || e2e_fail "illegible: $illegible"

# The options dialog speaks English too, its line look included.
if e2e_open_options_dialog; then
  read -r dialog w h x y <<< "$DIALOG"
  texts=$(wine "$E2E_CTL" dialog-text "Lumek Options" | tr -d '\r')
  missing=""
  for expected in "Hotkeys" "Line look" "&Opacity:" "O&utline:" "Outline colour:" "&Choose..." "&Gap around the pointer:" \
    "&Length each way:" "px (0: to the screen's edge)" "&Hide the lines while the pointer is hidden" "Start with &Windows" \
    "Cancel"; do
    grep -qxF -- "$expected" <<< "$texts" || missing="$missing [$expected]"
  done
  [ -z "$missing" ] && e2e_pass "the options dialog in English" || e2e_fail "missing dialog texts:$missing"
  xdotool mousemove 1200 780
  sleep 0.5
  shot=$(e2e_shot options-dialog-english)
  convert "$shot" -crop "$((w + 10))x$((h + 32))+$((x - 5))+$((y - 27))" +repage "$E2E_SHOTS/docs-options-dialog-english.png"
  echo "docs material: $E2E_SHOTS/docs-options-dialog-english.png"
  xdotool key Escape
  e2e_eventually 10 e2e_window_gone "$dialog" || e2e_fail "Esc left the options dialog open"
fi

wine "$E2E_CTL" close
e2e_wait_exit
[ "$E2E_EXIT" = "0" ] && e2e_pass "exit code 0" || e2e_fail "exit code $E2E_EXIT"
e2e_finish
