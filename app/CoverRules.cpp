/*
 * Answers two questions from plain values: whether a window's rectangle lies over a shown line not
 * yet passed, and whether a look should raise the lines now, with a wait that doubles for each
 * window that keeps coming back.
 */
#include "app/CoverRules.h"

#include <algorithm>

namespace lumek {

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool OverShownLine(const ScreenRect& rect, const LineInLook (&lines)[2]) {
  return std::any_of(std::begin(lines), std::end(lines),
                     [&rect](const LineInLook& line) { return line.shown && line.below && Overlap(rect, line.rect); });
}

// Example: a raise over window W at 1000 ms sets the wait to 200 ms, so a look at 1100 ms finds
// 100 < 200 and waits. A look at 1250 ms raises and sets the wait to 400 ms; later waits are 800,
// 1600, 3200 and then 5000 ms. The unsigned subtraction keeps this right across a tick-count wrap.
RaiseStep NextRaise(const RaiseBackOff& backOff, uintptr_t firstCover, bool pointerMoved, uint32_t nowMs) {
  const RaiseBackOff current = pointerMoved ? RaiseBackOff{} : backOff;
  if (firstCover == 0) return {false, current};
  if (firstCover != current.cover) return {true, {firstCover, nowMs, kFirstRaiseWaitMs}};
  if (nowMs - current.lastRaiseMs < current.waitMs) return {false, current};
  return {true, {firstCover, nowMs, std::min(current.waitMs * 2, kLongestRaiseWaitMs)}};
}

}  // namespace lumek
