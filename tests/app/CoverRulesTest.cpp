// What counts as over the lines, and the back-off of raises over a window that keeps coming back.
#include <gtest/gtest.h>

#include "app/CoverRules.h"

namespace lumek {
namespace {

// The vertical line covers columns 500 and 501, and the horizontal line covers rows 300 and 301;
// right and bottom edges are exclusive. A window that ends at 500 or starts at 502 only touches
// the line. A line counts only when shown and still below (not yet passed in the look). An empty
// rectangle never counts.
TEST(CoverRules, AWindowCountsOnlyOverAShownLineNotYetPassed) {
  const ScreenRect vertical{500, 0, 502, 768};
  const ScreenRect horizontal{0, 300, 1024, 302};
  struct Row {
    const char* name;
    ScreenRect window;
    bool verticalShown, verticalBelow, horizontalShown, horizontalBelow;
    bool over;
  } rows[] = {
      {"across the vertical line", {480, 40, 520, 80}, true, true, true, true, true},
      {"beside it, touching its left edge", {460, 40, 500, 80}, true, true, true, true, false},
      {"beside it, touching its right edge", {502, 40, 540, 80}, true, true, true, true, false},
      {"on its last column", {501, 40, 540, 80}, true, true, true, true, true},
      {"far from both", {10, 10, 100, 100}, true, true, true, true, false},
      {"over the hidden vertical line only", {480, 40, 520, 80}, false, true, true, true, false},
      {"over the vertical line, already passed in the look", {480, 40, 520, 80}, true, false, true, true, false},
      {"over the horizontal line only, the vertical one hidden", {10, 290, 100, 310}, false, false, true, true, true},
      {"no line shown", {0, 0, 1024, 768}, false, false, false, false, false},
      {"an empty rectangle on the crossing", {501, 301, 501, 301}, true, true, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Vertical first, then horizontal, each with the row's shown and below flags.
    const LineInLook lines[2] = {{vertical, row.verticalShown, row.verticalBelow},
                                 {horizontal, row.horizontalShown, row.horizontalBelow}};
    EXPECT_EQ(OverShownLine(row.window, lines), row.over);
  }
}

// Each row continues from the state the row before left.
TEST(CoverRules, RaisesOverTheSameWindowWaitTwiceAsLongUpToFiveSeconds) {
  // Two distinct window identities; only the fact that they differ matters.
  constexpr uintptr_t kFighter = 0x1234;
  constexpr uintptr_t kOther = 0x5678;
  // Trace: the window is raised at 1100 with a wait of 200, so at 1200 it waits. At 1300 it is
  // raised and the wait doubles to 400. Raises at 1700, 2500 and 4100 double the wait to 800, 1600
  // and 3200. At 7300 the wait would be 6400 but stops at 5000. Another window, or a pointer move,
  // raises at once and restarts at 200.
  struct Row {
    const char* name;
    uintptr_t cover;
    bool moved;
    uint32_t now;
    bool raise;
    uint32_t nextWait;
  } rows[] = {
      {"nothing over the lines", 0, false, 1000, false, 0},
      {"a window comes over them: raised at once", kFighter, false, 1100, true, 200},
      {"back over them at once: waits", kFighter, false, 1200, false, 200},
      {"still there after the wait", kFighter, false, 1300, true, 400},
      {"within the doubled wait", kFighter, false, 1600, false, 400},
      {"after it", kFighter, false, 1700, true, 800},
      {"", kFighter, false, 2500, true, 1600},
      {"", kFighter, false, 4100, true, 3200},
      {"", kFighter, false, 7300, true, 5000},
      {"never longer than five seconds", kFighter, false, 12300, true, 5000},
      {"a look that finds nothing keeps the wait", 0, false, 12400, false, 5000},
      {"the same window again within it", kFighter, false, 12500, false, 5000},
      {"a different window first: raised at once", kOther, false, 12600, true, 200},
      {"the first one back: raised at once", kFighter, false, 12700, true, 200},
      {"", kFighter, false, 12900, true, 400},
      {"a pointer move starts again", kFighter, true, 13000, true, 200},
      {"a move with nothing over the lines forgets the window", 0, true, 13100, false, 0},
      {"so it is raised over at once", kFighter, false, 13150, true, 200},
  };
  RaiseBackOff backOff;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SCOPED_TRACE(row.now);
    const RaiseStep step = NextRaise(backOff, row.cover, row.moved, row.now);
    EXPECT_EQ(step.raise, row.raise);
    EXPECT_EQ(step.next.waitMs, row.nextWait);
    // Each step's state feeds the next row, so the rows must stay in this order.
    backOff = step.next;
  }
}

// Raised at 0xFFFFFF00 with a 5000 ms wait. At 0x100 the unsigned difference is 0x200, which is
// 512 ms, so there is no raise. At 0x1300 it is 0x1400, which is 5120 ms, past the wait.
TEST(CoverRules, TheWaitOutlastsTheTickCountsWrap) {
  const RaiseBackOff raisedBeforeTheWrap{0x1234, 0xFFFFFF00u, 5000};
  EXPECT_FALSE(NextRaise(raisedBeforeTheWrap, 0x1234, false, 0x00000100u).raise);
  EXPECT_TRUE(NextRaise(raisedBeforeTheWrap, 0x1234, false, 0x00001300u).raise);
}

}  // namespace
}  // namespace lumek
