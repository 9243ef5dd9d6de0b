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

// True when a visible window of another process lies above a shown line.
// One list of the top-level windows serves both lines: under Wine each step
// of a walk window by window is a round trip to its server. Only
// thread-agnostic calls: the resting ticks look from the timer's worker.
bool ForeignWindowAboveLines(const OwnWindows& own, const bool (&shown)[2], DWORD process);

}  // namespace lumek
