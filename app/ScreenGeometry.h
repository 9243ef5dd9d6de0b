#pragma once
// Where the crosshair's lines go and where the warp sends the pointer on a
// desktop of one or more monitors. Plain values in, plain values out: the
// monitor layout is read by the screen object and handed in.
#include "framework/MonitorLayout.h"

namespace lumek {

// How the lines are cut and widened around the pointer. All zero is the
// plain crosshair: lines as long as their monitor (or the desktop) and as
// wide as their thickness.
struct LineCuts {
  // Pixels of outline on each side of a line's core: the line's window is
  // this much wider on both sides, and still starts one pixel off the pointer.
  int outline = 0;
  // Rows (for the vertical line) or columns (for the horizontal one) from the
  // pointer's minus gap to plus gap are left free; 0 leaves the lines whole.
  int gap = 0;
  // A line reaches at most this many pixels each way from the pointer; 0 is
  // no limit. It only ever shortens a line.
  int length = 0;
};

// The lines' rectangles for a pointer: the vertical line one pixel right of
// it and the horizontal one one pixel below it, each as long as the
// pointer's monitor (or the whole virtual screen) in its direction and cut by
// the LineCuts. Without a gap a line is one piece (`vertical`,
// `horizontal`) and the pieces beyond are empty; a gap splits each line in
// the piece before the pointer (above, left of it) and the piece beyond it
// (below, right of it). An empty piece is ScreenRect{}.
struct CrosshairLines {
  ScreenRect vertical;
  ScreenRect horizontal;
  ScreenRect verticalBeyond;
  ScreenRect horizontalBeyond;
};
CrosshairLines LinesAt(const MonitorLayout& layout, ScreenPoint pointer, int verticalWidth, int horizontalHeight,
                       bool acrossAllMonitors, const LineCuts& cuts = LineCuts{});

// The pointer moves one warp tick makes, in order. A pointer at an outer edge
// of the desktop (no monitor holds the pixel beyond it) goes to the farthest
// point of the desktop on the same row or column; an edge shared with the
// next monitor is no trigger. Every test uses the position read once, so a
// later move carries the x read at the start.
struct WarpMoves {
  int count = 0;
  ScreenPoint targets[4] = {};
};
WarpMoves WarpTargets(const MonitorLayout& layout, ScreenPoint pointer);

}  // namespace lumek
