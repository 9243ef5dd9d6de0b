#include "app/TrackingPlan.h"

#include "app/CrosshairRules.h"

namespace lumek {

namespace {

void PlanFollowing(const TrackingInput& input, TrackingStep& step) {
  step.placeLines = true;
  TrackingState& next = step.next;
  // While the pointer rests nothing is moved and nothing needs putting back:
  // a tick then costs no more than the pointer read.
  if (!(input.pointer == next.trackedPointer)) {
    next.trackedPointer = input.pointer;
    next.stillTicks = 0;
    step.moved = true;
    // A move the platform did not report (under Wine: one over no window of a Windows program).
    step.wake = input.resting;
    step.reassertTop = true;
  } else if (TrackingRests(++next.stillTicks, input.interval)) {
    // A pointer that stays put for a long while is the usual case on a laptop
    // left alone: from now on its moves wake the tracking. (A rest begun
    // while both lines were hidden gets its watch here too.)
    step.rest = !input.resting;
    step.watchMoves = true;
  }
}

}  // namespace

TrackingStep PlanTrackingTick(const TrackingInput& input) {
  TrackingStep step;
  step.next = input.state;
  step.restingInterval = RestingInterval(input.interval);
  if (!input.lineShown) {
    // Nothing to follow: a line shown again is placed by the next resting tick.
    step.rest = !input.resting;
    return step;
  }
  if (!input.pointerRead) return step;
  TrackingState& next = step.next;
  if (input.stayPut) {
    // The lines keep their place however the pointer moves: the ticks cost
    // what resting ones do, and the moves are not watched, as they wake nothing.
    step.rest = !input.resting;
  } else {
    PlanFollowing(input, step);
  }
  // Moves keep the z-order, so a topmost window that came over the lines
  // would stay there, pointer moving or not: look now and then, raise once.
  const uint32_t pace = input.resting ? step.restingInterval : input.interval;
  if (++next.ticksSinceCoverCheck >= TicksPerCoverCheck(pace)) {
    next.ticksSinceCoverCheck = 0;
    step.lookForCovers = true;
  }
  return step;
}

}  // namespace lumek
