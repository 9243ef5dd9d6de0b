#include "app/CoverLook.h"

#include "app/CoverRules.h"
#include "framework/Platform.h"
#include "framework/WindowCloaking.h"

namespace lumek {

namespace {

ScreenRect RectOf(const RECT& rect) { return ScreenRect{rect.left, rect.top, rect.right, rect.bottom}; }

// A look down the z-order from the top, until every shown line is passed.
struct CoverLook {
  const OwnWindows& own;
  DWORD process;
  LineInLook lines[2];
  // The lines' rectangles are read when the first window that might cover them is met.
  bool linesRead = false;
  HWND cover = nullptr;

  bool LinesStillBelow() const { return lines[0].below || lines[1].below; }
  void ReadLines() {
    for (int i = 0; i < 2; ++i) {
      RECT rect{};
      if (lines[i].shown && Platform().GetWindowRect(own.lines[i], &rect)) lines[i].rect = RectOf(rect);
    }
    linesRead = true;
  }
  bool IsOwn(HWND window) const {
    return window == own.form || window == own.lines[0] || window == own.lines[1];
  }
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM data) try {
  CoverLook& look = *reinterpret_cast<CoverLook*>(data);
  for (int i = 0; i < 2; ++i) {
    if (window == look.own.lines[i]) look.lines[i].below = false;
  }
  if (!look.LinesStillBelow()) return FALSE;
  if (look.IsOwn(window) || !Platform().IsWindowVisible(window)) return TRUE;
  // Lumek's own menu and colour dialog open over its lines, as they always have.
  DWORD owner = 0;
  Platform().GetWindowThreadProcessId(window, &owner);
  if (owner == look.process) return TRUE;
  if (!look.linesRead) look.ReadLines();
  RECT rect{};
  if (!Platform().GetWindowRect(window, &rect) || !OverShownLine(RectOf(rect), look.lines)) return TRUE;
  // Windows on another virtual desktop keep their visible style; the compositor hides them.
  if (WindowCloaked(window)) return TRUE;
  look.cover = window;
  return FALSE;
} catch (...) {
  // A look that cannot tell leaves the decision to a raise, which costs nothing when not needed.
  reinterpret_cast<CoverLook*>(data)->cover = window;
  return FALSE;
}

}  // namespace

HWND FirstWindowOverLines(const OwnWindows& own, const bool (&shown)[2], DWORD process) {
  CoverLook look{own, process, {{{}, shown[0], shown[0]}, {{}, shown[1], shown[1]}}};
  if (!look.LinesStillBelow()) return nullptr;
  Platform().EnumWindows(&LookAtWindow, reinterpret_cast<LPARAM>(&look));
  return look.cover;
}

}  // namespace lumek
