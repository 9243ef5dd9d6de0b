#pragma once
// The look for windows of other programs that came over the lines.
#include <windows.h>

namespace lumek {

// The windows Lumek owns on the desktop: the main form, then the vertical and
// the horizontal line.
struct OwnWindows {
  HWND form;
  HWND lines[2];
};

// The first window of another process, down the z-order, that lies over a
// shown line: visible, not cloaked, and overlapping the line; null when there
// is none. One list of the top-level windows serves both lines (under Wine
// each step of a walk window by window is a round trip to its server), and a
// window's rectangle is read only for a visible window of another program
// above a line. Only thread-agnostic calls: the resting ticks look from the
// timer's worker.
HWND FirstWindowOverLines(const OwnWindows& own, const bool (&shown)[2], DWORD process);

}  // namespace lumek
