#pragma once
// Which windows of other programs stand over the lines, and when the lines
// go back over one that keeps coming back. Plain values in, plain values out.
#include <cstdint>

#include "framework/MonitorLayout.h"

namespace lumek {

// A line as the look down the z-order finds it: `below` while the look has
// not yet passed the line's own window, so what it meets may lie over it.
struct LineInLook {
  ScreenRect rect;
  bool shown = false;
  bool below = false;
};

// True when the rectangles share at least one pixel (right and bottom are outside).
bool Overlap(const ScreenRect& a, const ScreenRect& b);

// True when a visible, uncloaked window with `rect`, met in the look, lies
// over a shown line not yet passed.
bool OverShownLine(const ScreenRect& rect, const LineInLook (&lines)[2]);

// Another program that puts its own topmost window back over the lines at
// once (an overlay, another crosshair) would have each raise answered by a
// raise: a war that wakes both programs and redraws the screen several times
// a second. When the same window is first over the lines again after a
// raise, the next raise waits twice as long as the last wait, up to
// kLongestRaiseWaitMs; a different first window or a pointer move starts
// again with no wait.
constexpr uint32_t kFirstRaiseWaitMs = 200;
constexpr uint32_t kLongestRaiseWaitMs = 5000;

struct RaiseBackOff {
  // The first window over the lines at the last raise (0: none since the last start).
  uintptr_t cover = 0;
  uint32_t lastRaiseMs = 0;
  uint32_t waitMs = 0;
  bool operator==(const RaiseBackOff& other) const {
    return cover == other.cover && lastRaiseMs == other.lastRaiseMs && waitMs == other.waitMs;
  }
};

struct RaiseStep {
  bool raise = false;
  RaiseBackOff next;
};

// One look's decision: `firstCover` is the first window over the lines (0
// when none), `nowMs` a tick count (its wrap is allowed for).
RaiseStep NextRaise(const RaiseBackOff& backOff, uintptr_t firstCover, bool pointerMoved, uint32_t nowMs);

}  // namespace lumek
