#include "app/CoverLook.h"

#include "framework/Platform.h"

namespace lumek {

namespace {

// A look down the z-order from the top, until every shown line is passed.
struct CoverLook {
  const OwnWindows& own;
  const bool (&shown)[2];
  DWORD process;
  int linesToPass;
  bool covered = false;
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM data) try {
  CoverLook& look = *reinterpret_cast<CoverLook*>(data);
  for (int i = 0; i < 2; ++i) {
    if (window == look.own.lines[i] && look.shown[i] && --look.linesToPass == 0) return FALSE;
  }
  if (window == look.own.form || window == look.own.lines[0] || window == look.own.lines[1]) return TRUE;
  if (!Platform().IsWindowVisible(window)) return TRUE;
  // Lumek's own menu and colour dialog open over its lines, as they always have.
  DWORD owner = 0;
  Platform().GetWindowThreadProcessId(window, &owner);
  look.covered = owner != look.process;
  return !look.covered;
} catch (...) {
  // A look that cannot tell leaves the decision to a raise, which costs nothing when not needed.
  reinterpret_cast<CoverLook*>(data)->covered = true;
  return FALSE;
}

}  // namespace

bool ForeignWindowAboveLines(const OwnWindows& own, const bool (&shown)[2], DWORD process) {
  CoverLook look{own, shown, process, shown[0] + shown[1]};
  if (look.linesToPass == 0) return false;
  Platform().EnumWindows(&LookAtWindow, reinterpret_cast<LPARAM>(&look));
  return look.covered;
}

}  // namespace lumek
