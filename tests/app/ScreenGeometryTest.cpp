// Line rectangles and warp targets on desktops of one or more monitors.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/LumekSettings.h"
#include "app/ScreenGeometry.h"

namespace lumek {
namespace {

// Prints a rectangle as its two corners, left-top then right-bottom, so a failed comparison reads
// as coordinates.
std::string Show(const ScreenRect& r) {
  std::ostringstream text;
  text << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
  return text.str();
}

// Prints only the first count targets, so unused slots of two WarpMoves never make them differ.
std::string Show(const WarpMoves& moves) {
  std::ostringstream text;
  for (int i = 0; i < moves.count; ++i) text << "(" << moves.targets[i].x << "," << moves.targets[i].y << ")";
  return text.str();
}

// One 1920 x 1080 screen.
const MonitorLayout kSingle{{{0, 0, 1920, 1080}}};
// The primary 1024 x 768 and, right of it, a taller 800 x 1000.
const MonitorLayout kSideBySide{{{0, 0, 1024, 768}, {1024, 0, 1824, 1000}}};
// The primary 1280 x 800 with a 1024 x 768 above it, left-aligned: negative y.
const MonitorLayout kStackedAbove{{{0, 0, 1280, 800}, {0, -768, 1024, 0}}};
// The primary with a 1600 x 900 monitor to its left: negative x.
const MonitorLayout kLeftOfPrimary{{{0, 0, 1920, 1080}, {-1600, 100, 0, 1000}}};
// An L of three: the primary, one below it, and one right of the lower one
// with a 100-pixel gap between it and the primary's right edge.
const MonitorLayout kLWithGap{{{0, 0, 1000, 800}, {0, 800, 1000, 1600}, {1100, 800, 2100, 1600}}};

// Each line's span is the pointer's monitor, or the bounding box of all monitors when allMonitors
// is set. Each line sits one pixel past the pointer, so at x 1919 on a 1920-wide screen the
// vertical line lies at 1920, outside it. A pointer in the gap of the L takes the nearest monitor.
TEST(ScreenGeometry, LinesSpanThePointersMonitorOrTheWholeDesktop) {
  struct Row {
    const char* name;
    const MonitorLayout& layout;
    ScreenPoint pointer;
    int thickness;
    bool allMonitors;
    ScreenRect vertical, horizontal;
  } rows[] = {
      {"one screen, origin", kSingle, {0, 0}, 1, false, {1, 0, 2, 1080}, {0, 1, 1920, 2}},
      {"one screen, last column: just beyond the edge", kSingle, {1919, 500}, 1, false, {1920, 0, 1921, 1080},
       {0, 501, 1920, 502}},
      {"one screen, thickness 4", kSingle, {500, 300}, 4, false, {501, 0, 505, 1080}, {0, 301, 1920, 305}},
      {"one screen, all monitors is the same", kSingle, {500, 300}, 1, true, {501, 0, 502, 1080},
       {0, 301, 1920, 302}},
      {"side by side, on the taller second", kSideBySide, {1500, 900}, 1, false, {1501, 0, 1502, 1000},
       {1024, 901, 1824, 902}},
      {"side by side, on the primary", kSideBySide, {100, 100}, 2, false, {101, 0, 103, 768}, {0, 101, 1024, 103}},
      {"side by side, all monitors", kSideBySide, {100, 100}, 1, true, {101, 0, 102, 1000}, {0, 101, 1824, 102}},
      {"stacked, on the upper one", kStackedAbove, {10, -10}, 1, false, {11, -768, 12, 0}, {0, -9, 1024, -8}},
      {"stacked, all monitors", kStackedAbove, {10, -10}, 1, true, {11, -768, 12, 800}, {0, -9, 1280, -8}},
      {"left of the primary", kLeftOfPrimary, {-1600, 100}, 1, false, {-1599, 100, -1598, 1000},
       {-1600, 101, 0, 102}},
      {"L with a gap, lower right", kLWithGap, {2000, 1500}, 3, false, {2001, 800, 2004, 1600},
       {1100, 1501, 2100, 1504}},
      {"L with a gap, in the gap: the nearest monitor", kLWithGap, {1040, 1000}, 1, false, {1041, 800, 1042, 1600},
       {0, 1001, 1000, 1002}},
      {"L with a gap, all monitors", kLWithGap, {10, 10}, 1, true, {11, 0, 12, 1600}, {0, 11, 2100, 12}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's thickness goes to both size arguments, so both lines must be that many pixels
    // across.
    CrosshairLines lines = LinesAt(row.layout, row.pointer, row.thickness, row.thickness, row.allMonitors);
    EXPECT_EQ(lines.vertical, row.vertical) << Show(lines.vertical) << " expected " << Show(row.vertical);
    EXPECT_EQ(lines.horizontal, row.horizontal) << Show(lines.horizontal) << " expected " << Show(row.horizontal);
  }
}

// Rows trace the cuts on a pointer at (500,300). Outline 2 with thickness 3 gives 501..508, seven
// across. Gap 30 ends the upper piece at 270 and starts the lower one at 331. Length 100 gives
// 200..401. An empty rectangle means the piece is absent.
TEST(ScreenGeometry, OutlineGapAndLengthCutTheLinesAroundThePointer) {
  struct Row {
    const char* name;
    const MonitorLayout& layout;
    ScreenPoint pointer;
    int thickness;
    bool allMonitors;
    LineCuts cuts;
    ScreenRect vertical, verticalBeyond, horizontal, horizontalBeyond;
  } rows[] = {
      {"outline 2 widens both sides, the first covered pixel stays one off", kSingle, {500, 300}, 3, false, {2, 0, 0},
       {501, 0, 508, 1080}, {}, {0, 301, 1920, 308}, {}},
      {"outline 8 with thickness 50", kSingle, {10, 20}, 50, false, {8, 0, 0}, {11, 0, 77, 1080}, {},
       {0, 21, 1920, 87}, {}},
      {"gap 30 splits each line around the pointer", kSingle, {500, 300}, 1, false, {0, 30, 0}, {501, 0, 502, 270},
       {501, 331, 502, 1080}, {0, 301, 470, 302}, {531, 301, 1920, 302}},
      {"gap at the top-left corner: only the pieces beyond", kSingle, {0, 0}, 2, false, {0, 30, 0}, {},
       {1, 31, 3, 1080}, {}, {31, 1, 1920, 3}},
      {"gap at the bottom-right corner: only the pieces before", kSingle, {1919, 1079}, 1, false, {0, 30, 0},
       {1920, 0, 1921, 1049}, {}, {0, 1080, 1889, 1081}, {}},
      {"length 100 each way", kSingle, {500, 300}, 1, false, {0, 0, 100}, {501, 200, 502, 401}, {},
       {400, 301, 601, 302}, {}},
      {"length never lengthens a line at the edge", kSingle, {50, 1060}, 1, false, {0, 0, 100}, {51, 960, 52, 1080},
       {}, {0, 1061, 151, 1062}, {}},
      {"length longer than the screen is the whole line", kSingle, {500, 300}, 4, false, {0, 0, 10000},
       {501, 0, 505, 1080}, {}, {0, 301, 1920, 305}, {}},
      {"gap and length: a ring of line around the pointer", kSingle, {500, 300}, 1, false, {0, 30, 100},
       {501, 200, 502, 270}, {501, 331, 502, 401}, {400, 301, 470, 302}, {531, 301, 601, 302}},
      {"gap equal to length leaves nothing", kSingle, {500, 300}, 1, false, {0, 100, 100}, {}, {}, {}, {}},
      {"gap above length leaves nothing", kSingle, {500, 300}, 1, false, {1, 200, 100}, {}, {}, {}, {}},
      {"everything at once", kSingle, {500, 300}, 2, false, {1, 5, 20}, {501, 280, 505, 295}, {501, 306, 505, 321},
       {480, 301, 495, 305}, {506, 301, 521, 305}},
      // On the primary of two side by side the cut stays on the pointer's monitor...
      {"side by side, gap at the seam stays on the primary", kSideBySide, {1020, 100}, 1, false, {0, 10, 0},
       {1021, 0, 1022, 90}, {1021, 111, 1022, 768}, {0, 101, 1010, 102}, {}},
      {"side by side, length at the seam stays on the second", kSideBySide, {1030, 900}, 1, false, {0, 0, 50},
       {1031, 850, 1032, 951}, {}, {1024, 901, 1081, 902}, {}},
      // ...and with every monitor spanned it crosses the seam.
      {"side by side, all monitors, gap crosses the seam", kSideBySide, {1020, 100}, 1, true, {0, 10, 0},
       {1021, 0, 1022, 90}, {1021, 111, 1022, 1000}, {0, 101, 1010, 102}, {1031, 101, 1824, 102}},
      {"stacked, length reaches over the seam only with all monitors", kStackedAbove, {10, 5}, 1, true,
       {0, 0, 20}, {11, -15, 12, 26}, {}, {0, 6, 31, 7}, {}},
      {"stacked, on the primary the length stops at the seam", kStackedAbove, {10, 5}, 1, false, {0, 0, 20},
       {11, 0, 12, 26}, {}, {0, 6, 31, 7}, {}},
      {"left of the primary, negative coordinates", kLeftOfPrimary, {-800, 500}, 1, false, {1, 40, 300},
       {-799, 200, -796, 460}, {-799, 541, -796, 801}, {-1100, 501, -840, 504}, {-759, 501, -499, 504}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The uncut spans follow the same monitor choice, so with allMonitors off no cut may cross a
    // seam onto the next monitor.
    CrosshairLines lines = LinesAt(row.layout, row.pointer, row.thickness, row.thickness, row.allMonitors, row.cuts);
    // Pairs each result piece with its expected one so all four pieces are checked, including the
    // two beyond-pieces that stay empty when there is no gap.
    const std::pair<ScreenRect, ScreenRect> pieces[] = {{lines.vertical, row.vertical},
                                                        {lines.verticalBeyond, row.verticalBeyond},
                                                        {lines.horizontal, row.horizontal},
                                                        {lines.horizontalBeyond, row.horizontalBeyond}};
    for (const auto& [got, expected] : pieces) EXPECT_EQ(got, expected) << Show(got) << " expected " << Show(expected);
  }
}

// Swapping x and y turns a horizontal piece into a vertical one, so one checker serves both lines.
ScreenRect Transposed(const ScreenRect& r) { return ScreenRect{r.top, r.left, r.bottom, r.right}; }
ScreenPoint Transposed(ScreenPoint p) { return ScreenPoint{p.y, p.x}; }

// The pieces of a vertical line cut around pointer p: one pixel right of it,
// as wide as the core and its outline, within the whole line, clear of the
// gap and within the length each way.
void ExpectVerticalPiecesCut(std::initializer_list<ScreenRect> pieces, ScreenPoint p, const ScreenRect& whole,
                             int across, int gap, int length) {
  // Empty pieces are skipped because an absent piece has no position to check.
  for (const ScreenRect& piece : pieces) {
    if (piece.Empty()) continue;
    // Starting at p.x + 1 keeps the pointer's own column uncovered, whatever the outline.
    EXPECT_EQ(piece.left, p.x + 1);
    // Outline widens the core on both sides, so the width must be thickness + 2 * outline.
    EXPECT_EQ(piece.Width(), across);
    // Cuts may only shorten a line, never move it past the uncut one.
    EXPECT_GE(piece.top, whole.top);
    EXPECT_LE(piece.bottom, whole.bottom);
    if (gap > 0) {
      // A piece must end at or above p.y - gap or begin after p.y + gap. With gap 30 at y 300 that
      // is bottom <= 270 or top >= 331.
      EXPECT_TRUE(piece.bottom <= p.y - gap || piece.top > p.y + gap) << Show(piece);
    }
    if (length > 0) {
      // The +1 is there because bottom is exclusive and row y + length still belongs to the line.
      // Length 100 at y 300 allows 200..401.
      EXPECT_TRUE(piece.top >= p.y - length && piece.bottom <= p.y + length + 1);
    }
  }
}

// Every combination of the cuts, at edges, seams and in the middle: what
// must hold for the pointer to stay readable whatever the user chose.
TEST(ScreenGeometry, NoCutEverCoversThePointerOrGrowsALine) {
  // Pointers sit on corners, seams, the L's gap and negative coordinates of each layout. That
  // gives 5 layouts x 9 pointers x 3 thicknesses x 2 spans x 3 outlines x 4 gaps x 5 lengths =
  // 16200 cases.
  const MonitorLayout* layouts[] = {&kSingle, &kSideBySide, &kStackedAbove, &kLeftOfPrimary, &kLWithGap};
  const ScreenPoint pointers[] = {{0, 0}, {1919, 1079}, {1023, 767}, {1024, 0}, {-1600, 100}, {0, -768},
                                  {1040, 1000}, {700, 400}, {-1, 999}};
  const int thicknesses[] = {1, 4, 50};
  const int outlines[] = {0, 1, 8};
  const int gaps[] = {0, 1, 30, 500};
  const int lengths[] = {0, 10, 30, 100, 10000};
  for (const MonitorLayout* layout : layouts) {
    for (ScreenPoint p : pointers) {
      for (int thickness : thicknesses) {
        for (bool all : {false, true}) {
          // The uncut lines for the same pointer and span; each cut piece is checked against them.
          const CrosshairLines whole = LinesAt(*layout, p, thickness, thickness, all);
          for (int outline : outlines) {
            for (int gap : gaps) {
              for (int length : lengths) {
                const LineCuts cuts{outline, gap, length};
                const CrosshairLines lines = LinesAt(*layout, p, thickness, thickness, all, cuts);
                SCOPED_TRACE(testing::Message() << "pointer (" << p.x << "," << p.y << ") thickness " << thickness
                                                << " all " << all << " outline " << outline << " gap " << gap
                                                << " length " << length);
                // Thickness 4 with outline 8 gives 20 pixels across.
                const int across = thickness + 2 * outline;
                ExpectVerticalPiecesCut({lines.vertical, lines.verticalBeyond}, p, whole.vertical, across, gap, length);
                // The horizontal line is the vertical one with x and y swapped.
                ExpectVerticalPiecesCut({Transposed(lines.horizontal), Transposed(lines.horizontalBeyond)},
                                        Transposed(p), Transposed(whole.horizontal), across, gap, length);
                // The options dialog warns of exactly this: a gap that takes the whole line.
                LumekSettings chosen;
                chosen.gap = gap;
                chosen.length = length;
                // GapHidesTheLines decides from gap and length alone. Whenever it answers true,
                // every piece must come out empty, so the warning and the drawing agree.
                const bool hidden = GapHidesTheLines(chosen);
                for (const ScreenRect& piece : {lines.vertical, lines.verticalBeyond, lines.horizontal,
                                                lines.horizontalBeyond}) {
                  // Neither the core nor the outline of any piece may cover the pointer's pixel.
                  EXPECT_FALSE(piece.Contains(p)) << Show(piece);
                  if (hidden) {
                    EXPECT_TRUE(piece.Empty()) << Show(piece);
                  }
                }
                // Nothing is lost but what the cuts take: a line without gap or length is whole.
                if (gap == 0 && length == 0) {
                  EXPECT_EQ(lines.vertical.top, whole.vertical.top);
                  EXPECT_EQ(lines.vertical.bottom, whole.vertical.bottom);
                  EXPECT_TRUE(lines.verticalBeyond.Empty() && lines.horizontalBeyond.Empty());
                }
                // The pixels just beyond the gap are still line, where the line reaches.
                if (gap > 0 && (length == 0 || length > gap) && p.y + gap + 1 < whole.vertical.bottom &&
                    p.y + gap + 1 >= whole.vertical.top) {
                  EXPECT_EQ(lines.verticalBeyond.top, p.y + gap + 1);
                }
              }
            }
          }
        }
      }
    }
  }
}

// Only edges that border no other monitor trigger a move, to the far end of the same row or
// column. In a corner, both moves are listed, the horizontal one first: top-left (0,0) on one
// screen gives (1919,0), then (0,1079).
TEST(ScreenGeometry, WarpTakesOnlyOuterEdgesInTestOrder) {
  struct Row {
    const char* name;
    const MonitorLayout& layout;
    ScreenPoint pointer;
    std::vector<ScreenPoint> moves;
  } rows[] = {
      {"one screen, left edge", kSingle, {0, 500}, {{1919, 500}}},
      {"one screen, right edge", kSingle, {1919, 500}, {{0, 500}}},
      {"one screen, top edge", kSingle, {700, 0}, {{700, 1079}}},
      {"one screen, bottom edge", kSingle, {700, 1079}, {{700, 0}}},
      // The second move carries the x read before the first one.
      {"one screen, top-left corner", kSingle, {0, 0}, {{1919, 0}, {0, 1079}}},
      {"one screen, bottom-right corner", kSingle, {1919, 1079}, {{0, 1079}, {1919, 0}}},
      {"one screen, inside", kSingle, {500, 500}, {}},
      {"one screen, one pixel in from the left", kSingle, {1, 500}, {}},
      {"side by side, the shared edge is no trigger", kSideBySide, {1023, 300}, {}},
      {"side by side, the second's first column", kSideBySide, {1024, 300}, {}},
      {"side by side, far right wraps to the primary", kSideBySide, {1823, 300}, {{0, 300}}},
      {"side by side, left edge goes to the second's right", kSideBySide, {0, 300}, {{1823, 300}}},
      {"side by side, below the primary's bottom the row is the second's alone", kSideBySide, {1823, 900},
       {{1024, 900}}},
      {"side by side, the primary's bottom edge", kSideBySide, {500, 767}, {{500, 0}}},
      {"side by side, the second's bottom edge", kSideBySide, {1500, 999}, {{1500, 0}}},
      {"side by side, the second's left edge under the primary", kSideBySide, {1024, 900}, {{1823, 900}}},
      {"stacked, top of the upper one goes to the primary's bottom", kStackedAbove, {100, -768}, {{100, 799}}},
      {"stacked, the shared edge is no trigger", kStackedAbove, {100, 0}, {}},
      {"stacked, the primary's top beside the upper one", kStackedAbove, {1100, 0}, {{1100, 799}}},
      {"left of the primary, its left edge", kLeftOfPrimary, {-1600, 500}, {{1919, 500}}},
      {"left of the primary, the primary's left edge above it", kLeftOfPrimary, {0, 50}, {{1919, 50}}},
      // A gap is an outer edge: the pointer goes to the far end of the row, past the gap.
      {"L with a gap, the gap's left side", kLWithGap, {999, 1000}, {{0, 1000}}},
      {"L with a gap, the gap's right side", kLWithGap, {1100, 1000}, {{2099, 1000}}},
      {"L with a gap, the primary's bottom is shared", kLWithGap, {500, 799}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Moves are compared as printed text, which keeps their order and ignores slots past count.
    WarpMoves moves = WarpTargets(row.layout, row.pointer);
    WarpMoves expected;
    // Filled the same way WarpTargets fills its result, so a row with no moves leaves count at 0.
    for (const ScreenPoint& move : row.moves) expected.targets[expected.count++] = move;
    EXPECT_EQ(Show(moves), Show(expected));
  }
}

// VirtualScreen is the bounding box of all monitors: with a monitor left of the primary it runs
// from x -1600 to 1920. Its top comes from the primary's 0, not the other monitor's 100.
TEST(ScreenGeometry, VirtualScreenAndNearestMonitor) {
  EXPECT_EQ(VirtualScreen(kLeftOfPrimary), (ScreenRect{-1600, 0, 1920, 1080}));
  EXPECT_EQ(VirtualScreen(kStackedAbove), (ScreenRect{0, -768, 1280, 800}));
  // With no monitors, there is no box and MonitorAt finds nothing, so both return their empty
  // values.
  EXPECT_EQ(VirtualScreen(MonitorLayout{}), ScreenRect{});
  EXPECT_EQ(MonitorAt(MonitorLayout{}, {0, 0}), nullptr);
  // The point (1090,790) lies 10 pixels left of and above the lower right monitor's corner, but 90
  // right of the primary's edge, so the lower right monitor is nearest.
  EXPECT_EQ(MonitorAt(kLWithGap, {1090, 790}), &kLWithGap.monitors[2]);  // nearer the lower right one
  // An empty desktop gives lines of the pointer's own length and no warp.
  CrosshairLines lines = LinesAt(MonitorLayout{}, {5, 5}, 1, 1, false);
  // Without monitors, the vertical line still sits one pixel right of the pointer but spans no
  // rows.
  EXPECT_EQ(lines.vertical, (ScreenRect{6, 0, 7, 0}));
  // An empty desktop has no outer edge, so no move is produced.
  EXPECT_EQ(WarpTargets(MonitorLayout{}, {0, 0}).count, 0);
}

}  // namespace
}  // namespace lumek
