#pragma once
// What one tracking tick must do, as a pure rule: the tick's state and
// readings in, the steps and the state for the next tick out. The tick itself
// only carries the steps out.
#include <climits>
#include <cstdint>

#include "app/ScreenGeometry.h"

namespace lumek {

// What a tick leaves for the next one.
struct TrackingState {
  // The pointer the lines were last placed for.
  ScreenPoint trackedPointer{INT_MIN, INT_MIN};
  // Ticks in a row that found the pointer where the lines already were.
  uint32_t stillTicks = 0;
  // Ticks since the last look above the lines.
  uint32_t ticksSinceCoverCheck = 0;
};

struct TrackingInput {
  TrackingState state;
  // Whether a line shows; the pointer is read (and looked at) only then.
  bool lineShown = false;
  ScreenPoint pointer{};
  // The pointer could be read. On the lock screen, a UAC prompt or the
  // Ctrl+Alt+Del screen it cannot: such a tick changes nothing.
  bool pointerRead = true;
  // Tracking rests: its ticks come at the resting pace.
  bool resting = false;
  // The tracking period the user chose, in milliseconds.
  uint32_t interval = 0;
  // The user asked the lines to stay where they are while the pointer moves on.
  bool stayPut = false;
};

struct TrackingStep {
  TrackingState next;
  // Size and place the lines for the pointer (a line that keeps its place makes no call).
  bool placeLines = false;
  // The pointer moved since the last tick.
  bool moved = false;
  // Leave the rest now: the pointer moved without the platform saying so.
  bool wake = false;
  // Put the main form back at the top of the topmost band.
  bool reassertTop = false;
  // Start resting, at `restingInterval`.
  bool rest = false;
  uint32_t restingInterval = 0;
  // Ask the platform to report the pointer's moves from now on.
  bool watchMoves = false;
  // Look whether a window came over the lines, and raise them if so.
  bool lookForCovers = false;
};

TrackingStep PlanTrackingTick(const TrackingInput& input);

}  // namespace lumek
