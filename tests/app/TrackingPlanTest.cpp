// The tracking plan: what a tick does for each state and reading.
#include <gtest/gtest.h>

#include <string>

#include "app/TrackingPlan.h"

namespace lumek::test {
namespace {

// The step's actions as letters: a Move seen, Place, Wake, reassert Top, Rest, Watch, Look.
std::string Actions(const TrackingStep& step) {
  // Letters are appended in a fixed order, so each row's expected string must list its actions in
  // that same order, for example "PRML" and not "MLPR".
  std::string actions;
  if (step.moved) actions += 'V';
  if (step.placeLines) actions += 'P';
  if (step.wake) actions += 'W';
  if (step.reassertTop) actions += 'T';
  if (step.rest) actions += 'R';
  if (step.watchMoves) actions += 'M';
  if (step.lookForCovers) actions += 'L';
  // An empty plan becomes "-", so a row that expects no action still has a visible string to
  // compare and print.
  return actions.empty() ? "-" : actions;
}

// Each row feeds one tick and checks the actions, the counters and the tracked pointer handed to
// the next tick.
TEST(TrackingPlan, EachTickDoesWhatItsStateAndReadingAsk) {
  // The two points differ by one pixel, so any change of position counts as a move.
  const ScreenPoint at{500, 300}, elsewhere{501, 300};
  struct Row {
    const char* name;
    TrackingState state;
    bool lineShown;
    ScreenPoint pointer;
    bool pointerRead;
    bool resting;
    uint32_t interval;
    const char* actions;
    uint32_t stillTicks, ticksSinceCoverCheck;  // left for the next tick
  } rows[] = {
      {"no line shown: rest, nothing else", {at, 7, 2}, false, elsewhere, true, false, 20, "R", 7, 2},
      {"no line shown while resting: nothing", {at, 7, 2}, false, elsewhere, true, true, 20, "-", 7, 2},
      {"first tick: place and put the form on top", {}, true, at, true, false, 20, "VPT", 0, 1},
      {"a move: place and put the form on top", {at, 30, 1}, true, elsewhere, true, false, 20, "VPT", 0, 2},
      {"a move found while resting wakes", {at, 80, 0}, true, elsewhere, true, true, 20, "VPWTL", 0, 0},
      {"still: only the placement, which calls nothing", {at, 3, 1}, true, at, true, false, 20, "P", 4, 2},
      {"the fifth 20 ms tick looks above the lines", {at, 3, 4}, true, at, true, false, 20, "PL", 4, 0},
      {"a second still at 20 ms: rest and watch", {at, 49, 1}, true, at, true, false, 20, "PRM", 50, 2},
      {"a second still at 540 ms: two ticks", {at, 1, 0}, true, at, true, false, 540, "PRML", 2, 0},
      {"still while resting: watch again, look every resting tick", {at, 60, 0}, true, at, true, true, 20, "PML", 61,
       0},
      {"a resting tick at 180 ms looks every tick", {at, 60, 0}, true, at, true, true, 180, "PML", 61, 0},
      {"an unread pointer (the lock screen) changes nothing", {at, 3, 4}, true, elsewhere, false, false, 20, "-", 3,
       4},
      {"nor while resting", {at, 80, 0}, true, elsewhere, false, true, 20, "-", 80, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TrackingInput input;
    input.state = row.state;
    input.lineShown = row.lineShown;
    input.pointer = row.pointer;
    input.pointerRead = row.pointerRead;
    input.resting = row.resting;
    input.interval = row.interval;
    // The plan is computed only from the input, so every row is independent of the rows before it.
    const TrackingStep step = PlanTrackingTick(input);
    EXPECT_EQ(Actions(step), row.actions);
    EXPECT_EQ(step.next.stillTicks, row.stillTicks);
    EXPECT_EQ(step.next.ticksSinceCoverCheck, row.ticksSinceCoverCheck);
    if (step.rest) {
      // The resting interval is at least 100 ms: a 20 ms tick rests at 100, while a 540 ms tick
      // keeps 540.
      EXPECT_EQ(step.restingInterval, row.interval > 100 ? row.interval : 100u);
    }
    // The tracked pointer follows the reading only when a line is shown and the pointer was read.
    // Otherwise the state's pointer carries over unchanged.
    if (row.lineShown && row.pointerRead) {
      EXPECT_TRUE(step.next.trackedPointer == row.pointer) << "the lines are placed for the pointer";
    } else {
      EXPECT_TRUE(step.next.trackedPointer == row.state.trackedPointer);
    }
  }
}

// With stayPut set, a move never places or wakes the lines.
TEST(TrackingPlan, LinesThatStayPutAreNeitherPlacedNorWokenAndRestAsAtRest) {
  const ScreenPoint at{500, 300}, elsewhere{701, 300};
  struct Row {
    const char* name;
    TrackingState state;
    ScreenPoint pointer;
    bool resting;
    const char* actions;
    uint32_t ticksSinceCoverCheck;
  } rows[] = {
      {"a move: no place, rest at once", {at, 0, 1}, elsewhere, false, "R", 2},
      {"a move found while resting wakes nothing", {at, 0, 0}, elsewhere, true, "L", 0},
      {"the fifth 20 ms tick still looks above the lines", {at, 0, 4}, elsewhere, false, "RL", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Fields these rows leave unset, such as pointerRead, keep the TrackingInput defaults.
    TrackingInput input;
    input.state = row.state;
    input.lineShown = true;
    input.pointer = row.pointer;
    input.resting = row.resting;
    input.interval = 20;
    input.stayPut = true;
    const TrackingStep step = PlanTrackingTick(input);
    EXPECT_EQ(Actions(step), row.actions);
    EXPECT_EQ(step.next.ticksSinceCoverCheck, row.ticksSinceCoverCheck);
    // The pointer 201 pixels away is not adopted, so the lines keep the place they had.
    EXPECT_TRUE(step.next.trackedPointer == at) << "the lines keep the place they had";
  }
}

}  // namespace
}  // namespace lumek::test
