/*
 * Turns a monitor layout and a pointer into crosshair rectangles and warp targets, keeping no
 * state between calls. LinesAt takes the pointer's monitor or the virtual screen as its span and
 * lets CutAlong trim each line. WarpTargets checks each side of the pointer with OnDesktop and
 * asks Extent for the far end of that row or column.
 */
#include "app/ScreenGeometry.h"

#include <algorithm>
#include <climits>

namespace lumek {

namespace {

bool OnDesktop(const MonitorLayout& layout, ScreenPoint point) {
  return std::any_of(layout.monitors.begin(), layout.monitors.end(),
                     [point](const ScreenRect& monitor) { return monitor.Contains(point); });
}

enum class Along { Row, Column };

// The first and last pixel of the desktop along one row or column; false
// when no monitor crosses it.
bool Extent(const MonitorLayout& layout, Along along, int at, int& first, int& last) {
  first = INT_MAX;
  last = INT_MIN;
  const bool row = along == Along::Row;
  for (const ScreenRect& monitor : layout.monitors) {
    const int acrossFrom = row ? monitor.top : monitor.left, acrossTo = row ? monitor.bottom : monitor.right;
    const int from = row ? monitor.left : monitor.top, to = row ? monitor.right : monitor.bottom;
    // Right and bottom are exclusive, so a monitor counts only when `at` lies in [acrossFrom,
    // acrossTo) and it has some width along the line.
    if (at < acrossFrom || at >= acrossTo || to <= from) continue;
    first = std::min(first, from);
    // to - 1 makes the edge inclusive: monitors [0, 1920) and [1920, 3840) on one row give first 0
    // and last 3839.
    last = std::max(last, to - 1);
  }
  return first <= last;
}

// A stretch [from, to) of pixels along a line.
struct Stretch {
  int from;
  int to;
};

// The stretches of a line along [from, to) that the cuts leave, for a pointer at `at`.
void CutAlong(int from, int to, int at, const LineCuts& cuts, Stretch& before, Stretch& beyond) {
  if (cuts.length > 0) {
    // At 500 with length 100 the line is clipped to [400, 601), counting the pointer's own pixel.
    from = std::max(from, at - cuts.length);
    to = std::min(to, at + cuts.length + 1);
  }
  if (cuts.gap > 0) {
    // Gap 10 at 500 ends the before piece at 490 and starts the beyond piece at 511; either piece
    // may come out with from >= to.
    before = Stretch{from, std::min(to, at - cuts.gap)};
    beyond = Stretch{std::max(from, at + cuts.gap + 1), to};
  } else {
    before = Stretch{from, to};
    beyond = Stretch{0, 0};
  }
}

ScreenRect Normalized(const ScreenRect& rect) { return rect.Empty() ? ScreenRect{} : rect; }

}  // namespace

CrosshairLines LinesAt(const MonitorLayout& layout, ScreenPoint pointer, int verticalWidth, int horizontalHeight,
                       bool acrossAllMonitors, const LineCuts& cuts) {
  const ScreenRect* monitor = MonitorAt(layout, pointer);
  ScreenRect span = acrossAllMonitors || !monitor ? VirtualScreen(layout) : *monitor;
  // Pointer x 100, width 3 and outline 1 give the vertical line the columns [101, 106).
  const int left = pointer.x + 1, right = left + verticalWidth + 2 * cuts.outline;
  const int top = pointer.y + 1, bottom = top + horizontalHeight + 2 * cuts.outline;
  Stretch before{}, beyond{};
  CrosshairLines lines;
  CutAlong(span.top, span.bottom, pointer.y, cuts, before, beyond);
  lines.vertical = ScreenRect{left, before.from, right, before.to};
  lines.verticalBeyond = Normalized(ScreenRect{left, beyond.from, right, beyond.to});
  CutAlong(span.left, span.right, pointer.x, cuts, before, beyond);
  lines.horizontal = ScreenRect{before.from, top, before.to, bottom};
  lines.horizontalBeyond = Normalized(ScreenRect{beyond.from, top, beyond.to, bottom});
  // Lines with no cuts keep the span as built; only cut lines go through Normalized.
  if (cuts.gap > 0 || cuts.length > 0) {
    lines.vertical = Normalized(lines.vertical);
    lines.horizontal = Normalized(lines.horizontal);
  }
  return lines;
}

WarpMoves WarpTargets(const MonitorLayout& layout, ScreenPoint pointer) {
  WarpMoves moves;
  auto add = [&moves](int x, int y) { moves.targets[moves.count++] = ScreenPoint{x, y}; };
  const int x = pointer.x, y = pointer.y;
  int first = 0, last = 0;
  // With no desktop pixel left of the pointer, it is sent to the row's last pixel; every later
  // test reuses the same starting x and y.
  if (!OnDesktop(layout, {x - 1, y}) && Extent(layout, Along::Row, y, first, last)) add(last, y);
  if (!OnDesktop(layout, {x + 1, y}) && Extent(layout, Along::Row, y, first, last)) add(first, y);
  if (!OnDesktop(layout, {x, y - 1}) && Extent(layout, Along::Column, x, first, last)) add(x, last);
  if (!OnDesktop(layout, {x, y + 1}) && Extent(layout, Along::Column, x, first, last)) add(x, first);
  return moves;
}

}  // namespace lumek
