/*
 * Registers the two hotkeys on one window and keeps, for each role, whether the platform accepted
 * its chord (held) or refused it (taken). Unregister releases only the chords that were held.
 */
#include "app/GlobalHotkeys.h"

#include "framework/Platform.h"

namespace lumek {

void GlobalHotkeys::Register(HWND window, const HotkeyChord& showHide, const HotkeyChord& stayPut) {
  // This releases the earlier chords with the old window_, before window_ is replaced.
  Unregister();
  window_ = window;
  RegisterOne(HotkeyRole::ShowHide, showHide);
  RegisterOne(HotkeyRole::StayPut, stayPut);
  registered_ = true;
}

void GlobalHotkeys::RegisterOne(HotkeyRole role, const HotkeyChord& chord) {
  const int index = Index(role);
  // Cleared first, so an empty chord, which returns at once, is never reported as taken.
  taken_[index] = false;
  if (chord.Empty()) return;
  // A key held down fires once, not once per repeat: a toggle would flicker.
  held_[index] = Platform().RegisterHotKey(window_, static_cast<int>(role), chord.modifiers | MOD_NOREPEAT,
                                           chord.virtualKey) != FALSE;
  taken_[index] = !held_[index];
}

void GlobalHotkeys::Unregister() {
  for (HotkeyRole role : {HotkeyRole::ShowHide, HotkeyRole::StayPut}) {
    bool& held = held_[Index(role)];
    if (held) Platform().UnregisterHotKey(window_, static_cast<int>(role));
    held = false;
  }
  registered_ = false;
}

}  // namespace lumek
