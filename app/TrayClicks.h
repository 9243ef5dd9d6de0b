#pragma once
// What Lumek does with its tray icon. A left press waits for a second one:
// a double-click hides or shows the crosshair, and a press left alone opens
// the menu where it was made once the system's double-click time has passed.
// A middle press opens the menu at once. The context menu (a right click,
// Shift+F10, the menu key) and Enter or Space on the icon open it at the
// shell's anchor; after a menu the keyboard opened, the keyboard focus goes
// back to the notification area.
#include <windows.h>

#include <cstdint>

#include "framework/Classes.h"
#include "framework/MonitorLayout.h"

namespace lumek {

class TMainForm1;

struct TrayInput {
  enum class Kind : uint8_t { Press, KeySelect, ContextMenu, WaitOver };
  Kind kind = Kind::Press;
  TMouseButton button = TMouseButton::mbLeft;  // of a press
  bool doubleClick = false;                    // of a press
  ScreenPoint at{};                            // a press's position, or the shell's anchor
};

struct TrayClickState {
  // A left press waits for a second one; the menu opens at `firstPress` if none comes.
  bool waiting = false;
  ScreenPoint firstPress{};
  // A right press came since the last context menu: that one comes from the mouse.
  bool rightPressed = false;
};

struct TrayStep {
  bool startWait = false;  // (again) for the double-click time
  bool stopWait = false;
  bool toggleLines = false;
  bool openMenu = false;
  ScreenPoint menuAt{};
  bool focusBackAfterMenu = false;
};

struct TrayTurn {
  TrayClickState state;
  TrayStep step;
};

TrayTurn NextTrayTurn(const TrayClickState& state, const TrayInput& input);

// Carries the turns out on the main form: the wait is a window timer on the
// form's window, whose tick the form hands to WaitOver.
class TrayClicks {
 public:
  static constexpr UINT_PTR kMenuWaitTimer = 2;

  explicit TrayClicks(TMainForm1& form) : form_(form) {}
  TrayClicks(const TrayClicks&) = delete;
  TrayClicks& operator=(const TrayClicks&) = delete;

  void Press(TMouseButton button, bool doubleClick, ScreenPoint at);
  void KeySelect(ScreenPoint anchor);
  void ContextMenu(ScreenPoint anchor);
  void WaitOver();

 private:
  void Take(const TrayInput& input);

  TMainForm1& form_;
  TrayClickState state_;
};

}  // namespace lumek
