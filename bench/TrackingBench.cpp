// The tracking tick of the real main form: what one Timer1Timer costs with the
// pointer still and with it moving, and how many heap allocations it makes;
// beside it, the once-a-second display check.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "app/LineWindow.h"
#include "app/LumekSettings.h"
#include "app/Mainwindow1.h"
#include "app/ScreenGeometry.h"
#include "bench/Sections.h"
#include "framework/Application.h"
#include "framework/Forms.h"
#include "framework/Platform.h"
#include "timers/HiTimer.h"

namespace lumek::bench {
namespace {

constexpr int kTicks = 5000;

// A pointer that moves a few pixels at every reading, across the whole screen.
BOOL MovingCursorPos(POINT* point) {
  static int step = 0;
  ++step;
  point->x = (step * 7) % Screen->Width();
  point->y = (step * 3) % Screen->Height();
  return TRUE;
}

// The same pointer as the state auto-hide reads with it: shown, the arrow.
BOOL MovingCursorInfo(CURSORINFO* info) {
  info->flags = CURSOR_SHOWING;
  info->hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  return MovingCursorPos(&info->ptScreenPos);
}

void PumpPending() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

struct TickFigures {
  const char* name;
  double p50Us, p99Us, maxUs, allocationsPerTick;
};

TickFigures FiguresOf(const char* name, const std::vector<double>& costs) {
  double maxUs = 0;
  for (double cost : costs) maxUs = std::max(maxUs, cost);
  return TickFigures{name, Percentile(costs, 0.50), Percentile(costs, 0.99), maxUs, NAN};
}

// The ticks with the look options off and with every one on, the pointer
// still and moving, in short turns of each, so that a busy phase of the shared
// machine weighs on all four alike. The handler is called as the synchronized
// tick calls it, the pending messages handled between ticks (outside the
// measurement) as the loop would. The ticks a turn begins with are not
// counted: the one after a change of settings or of the pointer's pace, and
// with the pointer still the second of them, before which tracking rests.
struct LookRows {
  TickFigures still, moving, stillAll, movingAll;
};

LookRows MeasureLookTurns(TMainForm1& form, const LumekSettings& off, const LumekSettings& on) {
  struct Turns {
    const char* name;
    const LumekSettings& settings;
    bool moving;
    std::vector<double> costs;
    uint64_t allocations = 0;
  } rows[] = {{"Timer1Timer, still", off, false, {}},
              {"Timer1Timer, moving", off, true, {}},
              {"Timer1Timer, still, every option on", on, false, {}},
              {"Timer1Timer, moving, every option on", on, true, {}}};
  const PlatformCalls saved = Platform();
  constexpr int kCounted = 40, kStillUncounted = 60;
  for (int turn = 0; turn < kTicks / kCounted; ++turn) {
    for (Turns& row : rows) {
      form.ChangeSettings(row.settings);
      Platform() = saved;
      if (row.moving) {
        Platform().GetCursorPos = MovingCursorPos;
        Platform().GetCursorInfo = MovingCursorInfo;
      }
      const int uncounted = row.moving ? 1 : kStillUncounted;
      for (int i = 0; i < uncounted + kCounted; ++i) {
        PumpPending();
        const uint64_t allocationsBefore = Allocations.load();
        const int64_t start = CounterNow();
        form.Timer1Timer(form.Timer1);
        const int64_t end = CounterNow();
        if (i < uncounted) continue;
        row.allocations += Allocations.load() - allocationsBefore;
        row.costs.push_back(CounterToMs(end - start) * 1000.0);
      }
    }
  }
  Platform() = saved;
  form.ChangeSettings(off);
  PumpPending();
  auto figures = [](const Turns& row) {
    TickFigures figures = FiguresOf(row.name, row.costs);
    figures.allocationsPerTick = static_cast<double>(row.allocations) / row.costs.size();
    return figures;
  };
  return LookRows{figures(rows[0]), figures(rows[1]), figures(rows[2]), figures(rows[3])};
}

// One call alone, as often as the ticks are measured.
TickFigures MeasureCall(const char* name, const std::function<void()>& call) {
  std::vector<double> costs;
  costs.reserve(kTicks);
  for (int i = 0; i < kTicks; ++i) {
    int64_t start = CounterNow();
    call();
    costs.push_back(CounterToMs(CounterNow() - start) * 1000.0);
  }
  return FiguresOf(name, costs);
}

// The whole road of a tick with the form's own handler, as bound from its
// description: the worker's wake-up, the hand-over through the
// synchronized-call queue, the handler; allocations on every thread. Each
// tick reads the pointer once, so the readings count the ticks.
int gPointerReadings = 0;
BOOL CountedMovingCursorPos(POINT* point) {
  ++gPointerReadings;
  return MovingCursorPos(point);
}

double AllocationsPerWorkerTick(TMainForm1& form) {
  Platform().GetCursorPos = CountedMovingCursorPos;
  form.Timer1->SetEnabled(true);
  while (gPointerReadings < 5) Application->HandleMessage();
  uint64_t before = Allocations.load();
  int first = gPointerReadings;
  while (gPointerReadings < first + 200) Application->HandleMessage();
  uint64_t made = Allocations.load() - before;
  form.Timer1->SetEnabled(false);
  return static_cast<double>(made) / (gPointerReadings - first);
}

// A gap at the pointer three ways, each line moving with a pointer that moves
// along both axes: (a) the piece beyond the gap in a window of its own, all
// four in one batch; (b) one window a line, whose region cuts the gap and so
// is made anew at every move, since the gap moves within the line; (c) one
// window a line whose gap is painted in a colour the platform keys out, as
// Lumek draws it. Each call is timed with the messages it leaves (the
// paint), in short turns of each choice, so that a busy phase of the shared
// machine weighs on all three.
struct GapChoices {
  TickFigures twoWindows, region, colourKey;
};

GapChoices MeasureGapChoices() {
  std::unique_ptr<TLineForm> x(NewXForm1(nullptr)), y(NewYForm1(nullptr));
  std::unique_ptr<TLineForm> xBeyond(NewXForm1(nullptr)), yBeyond(NewYForm1(nullptr));
  std::unique_ptr<TLineForm> cutX(NewXForm1(nullptr)), cutY(NewYForm1(nullptr));
  std::unique_ptr<TLineForm> keyedX(NewXForm1(nullptr)), keyedY(NewYForm1(nullptr));
  keyedX->SetLook(LineLook{100, 0, 0, true});
  keyedY->SetLook(LineLook{100, 0, 0, true});
  for (TLineForm* line : {x.get(), y.get(), xBeyond.get(), yBeyond.get(), cutX.get(), cutY.get(), keyedX.get(),
                          keyedY.get()}) {
    line->ShowAndRaise();
  }
  const MonitorLayout& layout = Screen->Monitors();
  const LineCuts cuts{0, 30, 0};
  auto twoWindows = [&] {
    POINT p;
    MovingCursorPos(&p);
    CrosshairLines lines = LinesAt(layout, {p.x, p.y}, 1, 1, false, cuts);
    TFormMoves moves;
    x->Place(moves, lines.vertical, {});
    xBeyond->Place(moves, lines.verticalBeyond, {});
    y->Place(moves, lines.horizontal, {});
    yBeyond->Place(moves, lines.horizontalBeyond, {});
  };
  auto cutByRegion = [](TLineForm& line, const ScreenRect& whole, const ScreenRect& before, const ScreenRect& beyond) {
    HRGN region = ::CreateRectRgn(before.left - whole.left, before.top - whole.top, before.right - whole.left,
                                  before.bottom - whole.top);
    HRGN second = ::CreateRectRgn(beyond.left - whole.left, beyond.top - whole.top, beyond.right - whole.left,
                                  beyond.bottom - whole.top);
    ::CombineRgn(region, region, second, RGN_OR);
    ::DeleteObject(second);
    ::SetWindowRgn(line.WindowHandle(), region, TRUE);  // the system owns the region from here on
  };
  auto region = [&] {
    POINT p;
    MovingCursorPos(&p);
    CrosshairLines whole = LinesAt(layout, {p.x, p.y}, 1, 1, false);
    CrosshairLines lines = LinesAt(layout, {p.x, p.y}, 1, 1, false, cuts);
    {
      TFormMoves moves;
      cutX->Place(moves, whole.vertical, {});
      cutY->Place(moves, whole.horizontal, {});
    }
    cutByRegion(*cutX, whole.vertical, lines.vertical, lines.verticalBeyond);
    cutByRegion(*cutY, whole.horizontal, lines.horizontal, lines.horizontalBeyond);
  };
  auto colourKey = [&] {
    POINT p;
    MovingCursorPos(&p);
    CrosshairLines lines = LinesAt(layout, {p.x, p.y}, 1, 1, false, cuts);
    TFormMoves moves;
    keyedX->Place(moves, lines.vertical, lines.verticalBeyond);
    keyedY->Place(moves, lines.horizontal, lines.horizontalBeyond);
  };
  std::vector<double> costs[3];
  const std::function<void()> choices[3] = {twoWindows, region, colourKey};
  constexpr int kTurn = 25;
  for (int turn = 0; turn < kTicks / kTurn; ++turn) {
    for (int choice = 0; choice < 3; ++choice) {
      for (int i = 0; i < kTurn; ++i) {
        int64_t start = CounterNow();
        choices[choice]();
        PumpPending();
        costs[choice].push_back(CounterToMs(CounterNow() - start) * 1000.0);
      }
    }
  }
  return GapChoices{FiguresOf("gap: two windows", costs[0]), FiguresOf("gap: region", costs[1]),
                    FiguresOf("gap: colour key", costs[2])};
}

}  // namespace

void TrackingTickSection() {
  // The exe's own folder holds no LUMEK.ini, so the form starts with the defaults; nothing is written.
  auto form = std::make_unique<TMainForm1>(Application);
  // Only the measured calls tick; the heartbeat would move the phase and play sounds.
  form->Timer1->SetEnabled(false);
  form->Timer2->SetEnabled(false);
  PumpPending();

  // The same ticks with every look option on: half opacity, an outline, a gap
  // keyed out, a length, and auto-hide asking the pointer's state.
  const LumekSettings off = form->Settings();
  LumekSettings everyOption = off;
  everyOption.opacity = 50;
  everyOption.outline = 1;
  everyOption.outlineColor = 0x00FFFFFF;
  everyOption.gap = 30;
  everyOption.length = 300;
  everyOption.autoHide = true;
  const LookRows look = MeasureLookTurns(*form, off, everyOption);

  std::vector<TickFigures> rows;
  rows.push_back(look.still);
  HWND mainWindow = form->WindowHandle();
  rows.push_back(MeasureCall("GetCursorPos", [] {
    POINT point;
    Platform().GetCursorPos(&point);
  }));
  rows.push_back(MeasureCall("SetWindowPos top", [mainWindow] {
    Platform().SetWindowPos(mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }));
  // The once-a-second look at the desktop, on an unchanged one: its monitors listed and compared.
  rows.push_back(MeasureCall("display check", [&form] { form->FollowDisplay(); }));
  rows.push_back(look.moving);
  PlatformCalls saved = Platform();
  double workerAllocations = AllocationsPerWorkerTick(*form);
  Platform() = saved;
  rows.push_back(look.stillAll);
  rows.push_back(look.movingAll);
  rows.push_back(MeasureCall("GetCursorInfo", [] {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    Platform().GetCursorInfo(&info);
  }));
  const GapChoices gap = MeasureGapChoices();
  rows.push_back(gap.twoWindows);
  rows.push_back(gap.region);
  rows.push_back(gap.colourKey);

  std::printf("%d calls of TMainForm1::Timer1Timer each; cost in us\n", kTicks);
  std::printf("%-38s %9s %9s %9s %12s\n", "call", "p50", "p99", "max", "allocs/tick");
  for (const TickFigures& row : rows) {
    std::printf("%-38s %9.1f %9.1f %9.1f %12.3f\n", row.name, row.p50Us, row.p99Us, row.maxUs,
                row.allocationsPerTick);
  }
  std::printf("GetCursorPos and SetWindowPos top: the platform calls alone, as a still tick makes them\n");
  std::printf("display check: the main form's once-a-second look at the monitors' rectangles, unchanged\n");
  std::printf("gap: lines cut 30 px around a moving pointer, the piece beyond in a window of its own (four\n"
              "windows, one batch), each line one window cut by a region made anew at every move, or each\n"
              "line one window whose gap is painted in a colour keyed out (Lumek's); each with its paint\n");
  std::printf("ticks off and on, still and moving: in turns of %d counted ticks each\n", 40);
  std::printf("whole tick through Timer1's worker (pointer moving): %.2f allocations per tick\n", workerAllocations);
  std::printf("goal: p99 < 100 us, 0 allocations per tick\n");
  // Medians: a busy phase of the shared machine moves the tails of either row alone.
  for (const auto& [name, on, off] : {std::tuple<const char*, TickFigures, TickFigures>{"still", look.stillAll, look.still},
                                      {"moving", look.movingAll, look.moving}}) {
    const double ratio = on.p50Us / off.p50Us;
    std::printf("%s, every option on / off (p50): %.2fx (goal: at most 1.3x) %s\n", name, ratio,
                ratio <= 1.3 ? "MET" : "NOT MET");
  }
  std::printf("every option on: near a screen's edge a line cut to its length changes size as it moves,\n"
              "which costs Wine's window placing (EndDeferWindowPos) more than a move, and its gap is painted\n");
  const double slowestMs = look.moving.maxUs / 1000.0;
  std::printf("slowest moving tick: %.1f ms (goal: at most 50 ms) %s\n", slowestMs,
              slowestMs <= 50.0 ? "MET" : "NOT MET");
  form.reset();
  PumpPending();
}

}  // namespace lumek::bench
