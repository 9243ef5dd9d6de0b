#pragma once
// A global hotkey as the settings file spells it ("Ctrl+Shift+F8") and as the
// platform registers it (modifier flags and a virtual key). Pure.
#include <windows.h>

#include <string>

namespace lumek {

// MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, and a virtual key ('A'-'Z', '0'-'9', VK_F1-VK_F24).
struct HotkeyChord {
  UINT modifiers = 0;
  UINT virtualKey = 0;  // 0: no hotkey
  bool Empty() const { return virtualKey == 0; }
  bool operator==(const HotkeyChord& other) const;
  bool operator!=(const HotkeyChord& other) const { return !(*this == other); }
};

// True for a chord Lumek may register: a key it can spell, and Ctrl, Alt or
// Win among its modifiers, so that it never takes a plain or shifted key
// away from every program. The empty chord is not one.
bool HotkeyAllowed(const HotkeyChord& chord);

// Modifiers and one key joined by '+', in any order, case and spaces not
// counting. False when the text is not an allowed chord; empty text gives
// the empty chord and true.
bool ParseHotkey(const std::wstring& text, HotkeyChord& chord);

// The canonical spelling "Ctrl+Alt+Shift+Win+Key" of an allowed chord; empty
// for the empty chord and for one that is not allowed.
std::wstring HotkeyText(const HotkeyChord& chord);

}  // namespace lumek
