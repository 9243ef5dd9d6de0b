#pragma once
// Lumek's two global hotkeys, registered on the main form's window: one shows
// or hides the crosshair, the other keeps it where it is.
#include <windows.h>

#include "app/HotkeyText.h"

namespace lumek {

// Also the identifiers the hotkeys are registered with, and so the WPARAM of their WM_HOTKEY.
enum class HotkeyRole : int { ShowHide = 1, StayPut = 2 };

class GlobalHotkeys {
 public:
  GlobalHotkeys() = default;
  ~GlobalHotkeys() { Unregister(); }
  GlobalHotkeys(const GlobalHotkeys&) = delete;
  GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;

  // Registers both chords anew; an empty chord registers nothing. A chord
  // another program holds is only noted as taken: never a box, and the
  // setting stays, so a later start may get it.
  void Register(HWND window, const HotkeyChord& showHide, const HotkeyChord& stayPut);
  void Unregister();
  bool Registered() const { return registered_; }
  bool Taken(HotkeyRole role) const { return taken_[Index(role)]; }

 private:
  static int Index(HotkeyRole role) { return static_cast<int>(role) - 1; }
  void RegisterOne(HotkeyRole role, const HotkeyChord& chord);

  HWND window_ = nullptr;
  bool registered_ = false;
  bool held_[2] = {};
  bool taken_[2] = {};
};

}  // namespace lumek
