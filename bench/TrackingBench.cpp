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

// The handler called as the synchronized tick calls it, the pending messages
// handled between ticks (outside the measurement) as the loop would.
TickFigures MeasureTicks(const char* name, TMainForm1& form) {
  std::vector<double> costs;
  costs.reserve(kTicks);
  uint64_t allocations = 0;
  for (int i = 0; i < kTicks; ++i) {
    PumpPending();
    uint64_t allocationsBefore = Allocations.load();
    int64_t start = CounterNow();
    form.Timer1Timer(form.Timer1);
    int64_t end = CounterNow();
    allocations += Allocations.load() - allocationsBefore;
    costs.push_back(CounterToMs(end - start) * 1000.0);
  }
  double maxUs = 0;
  for (double cost : costs) maxUs = std::max(maxUs, cost);
  return TickFigures{name, Percentile(costs, 0.50), Percentile(costs, 0.99), maxUs,
                     static_cast<double>(allocations) / kTicks};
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
  double maxUs = 0;
  for (double cost : costs) maxUs = std::max(maxUs, cost);
  return TickFigures{name, Percentile(costs, 0.50), Percentile(costs, 0.99), maxUs, NAN};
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

// A gap at the pointer two ways, each line moving with a pointer that moves
// along both axes: (a) the piece beyond the gap in a window of its own, all
// four in one batch; (b) one window a line, whose region cuts the gap and so
// is made anew at every move, since the gap moves within the line.
struct GapChoices {
  TickFigures twoWindows, region;
};

GapChoices MeasureGapChoices() {
  std::unique_ptr<TLineForm> x(NewXForm1(nullptr)), y(NewYForm1(nullptr));
  const LineLook split{100, 0, 0, true};
  x->SetLook(split);
  y->SetLook(split);
  x->ShowAndRaise();
  y->ShowAndRaise();
  const MonitorLayout& layout = Screen->Monitors();
  const LineCuts cuts{0, 30, 0};
  GapChoices choices;
  choices.twoWindows = MeasureCall("gap: two windows", [&] {
    POINT p;
    MovingCursorPos(&p);
    CrosshairLines lines = LinesAt(layout, {p.x, p.y}, 1, 1, false, cuts);
    TFormMoves moves;
    x->Place(moves, lines.vertical, lines.verticalBeyond);
    y->Place(moves, lines.horizontal, lines.horizontalBeyond);
  });
  x->SetLook(LineLook{});
  y->SetLook(LineLook{});
  auto cutByRegion = [](TLineForm& line, const ScreenRect& whole, const ScreenRect& before, const ScreenRect& beyond) {
    HRGN region = ::CreateRectRgn(before.left - whole.left, before.top - whole.top, before.right - whole.left,
                                  before.bottom - whole.top);
    HRGN second = ::CreateRectRgn(beyond.left - whole.left, beyond.top - whole.top, beyond.right - whole.left,
                                  beyond.bottom - whole.top);
    ::CombineRgn(region, region, second, RGN_OR);
    ::DeleteObject(second);
    ::SetWindowRgn(line.WindowHandle(), region, TRUE);  // the system owns the region from here on
  };
  choices.region = MeasureCall("gap: region", [&] {
    POINT p;
    MovingCursorPos(&p);
    CrosshairLines whole = LinesAt(layout, {p.x, p.y}, 1, 1, false);
    CrosshairLines lines = LinesAt(layout, {p.x, p.y}, 1, 1, false, cuts);
    {
      TFormMoves moves;
      x->Place(moves, whole.vertical, {});
      y->Place(moves, whole.horizontal, {});
    }
    cutByRegion(*x, whole.vertical, lines.vertical, lines.verticalBeyond);
    cutByRegion(*y, whole.horizontal, lines.horizontal, lines.horizontalBeyond);
  });
  return choices;
}

}  // namespace

void TrackingTickSection() {
  // The exe's own folder holds no LUMEK.ini, so the form starts with the defaults; nothing is written.
  auto form = std::make_unique<TMainForm1>(Application);
  // Only the measured calls tick; the heartbeat would move the phase and play sounds.
  form->Timer1->SetEnabled(false);
  form->Timer2->SetEnabled(false);
  PumpPending();

  std::vector<TickFigures> rows;
  rows.push_back(MeasureTicks("Timer1Timer, still", *form));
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
  PlatformCalls saved = Platform();
  Platform().GetCursorPos = MovingCursorPos;
  rows.push_back(MeasureTicks("Timer1Timer, moving", *form));
  const TickFigures moving = rows.back();
  double workerAllocations = AllocationsPerWorkerTick(*form);
  Platform() = saved;
  // The same ticks with every look option on, in the same run: half opacity,
  // an outline, a gap (four windows), a length, and auto-hide asking the
  // pointer's state at every tick.
  LumekSettings everyOption = form->Settings();
  everyOption.opacity = 50;
  everyOption.outline = 1;
  everyOption.outlineColor = 0x00FFFFFF;
  everyOption.gap = 30;
  everyOption.length = 300;
  everyOption.autoHide = true;
  form->ChangeSettings(everyOption);
  PumpPending();
  rows.push_back(MeasureTicks("Timer1Timer, still, every option on", *form));
  const TickFigures stillAll = rows.back();
  Platform().GetCursorPos = MovingCursorPos;
  rows.push_back(MeasureTicks("Timer1Timer, moving, every option on", *form));
  const TickFigures movingAll = rows.back();
  Platform() = saved;
  rows.push_back(MeasureCall("GetCursorInfo", [] {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    Platform().GetCursorInfo(&info);
  }));
  const GapChoices gap = MeasureGapChoices();
  rows.push_back(gap.twoWindows);
  rows.push_back(gap.region);

  std::printf("%d calls of TMainForm1::Timer1Timer each; cost in us\n", kTicks);
  std::printf("%-38s %9s %9s %9s %12s\n", "call", "p50", "p99", "max", "allocs/tick");
  for (const TickFigures& row : rows) {
    std::printf("%-38s %9.1f %9.1f %9.1f %12.3f\n", row.name, row.p50Us, row.p99Us, row.maxUs,
                row.allocationsPerTick);
  }
  std::printf("GetCursorPos and SetWindowPos top: the platform calls alone, as a still tick makes them\n");
  std::printf("display check: the main form's once-a-second look at the monitors' rectangles, unchanged\n");
  std::printf("gap: lines cut 30 px around a moving pointer, the piece beyond in a window of its own (four\n"
              "windows, one batch) or each line one window cut by a region made anew at every move\n");
  std::printf("whole tick through Timer1's worker (pointer moving): %.2f allocations per tick\n", workerAllocations);
  std::printf("goal: p99 < 100 us, 0 allocations per tick\n");
  // Medians: a busy phase of the shared machine moves the tails of either row alone.
  for (const auto& [name, on, off] : {std::tuple<const char*, TickFigures, TickFigures>{"still", stillAll, rows[0]},
                                      {"moving", movingAll, moving}}) {
    const double ratio = on.p50Us / off.p50Us;
    std::printf("%s, every option on / off (p50): %.2fx (goal: at most 1.3x) %s\n", name, ratio,
                ratio <= 1.3 ? "MET" : "NOT MET");
  }
  std::printf("every option on: a moving tick resizes four windows instead of moving two, in one\n"
              "DeferWindowPos batch, which Wine carries out window by window; auto-hide adds GetCursorInfo\n");
  const double slowestMs = moving.maxUs / 1000.0;
  std::printf("slowest moving tick: %.1f ms (goal: at most 50 ms) %s\n", slowestMs,
              slowestMs <= 50.0 ? "MET" : "NOT MET");
  form.reset();
  PumpPending();
}

}  // namespace lumek::bench
