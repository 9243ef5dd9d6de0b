#include "app/LineTracking.h"

#include <atomic>
#include <utility>

#include "app/CoverLook.h"
#include "app/CrosshairRules.h"
#include "app/LineWindow.h"
#include "app/Mainwindow1.h"
#include "app/ScreenGeometry.h"
#include "framework/Platform.h"
#include "timers/HiTimer.h"

namespace lumek {

// The state a resting tick compares against. Only the user-interface thread
// writes it, at the end of each tracking tick; Timer1's worker reads it. The
// window handles are plain values there: a line destroyed meanwhile only
// makes the worker hand one more tick over, which then finds no timer.
struct RestingView {
  std::atomic<int64_t> pointer{0};
  // The back-off as the last look left it: a cover whose raise waits wakes nothing.
  std::atomic<uintptr_t> backOffCover{0};
  std::atomic<uint32_t> backOffLastRaise{0};
  std::atomic<uint32_t> backOffWait{0};
  std::atomic<HWND> form{nullptr};
  std::atomic<HWND> lines[2] = {};
  std::atomic<bool> shown[2] = {};
  // Lines that stay put have no work in a pointer's move.
  std::atomic<bool> stayPut{false};
  // Auto-hide is on, and whether the pointer was hidden at the last tick.
  std::atomic<bool> autoHide{false};
  std::atomic<bool> pointerHidden{false};
  const DWORD process = ::GetCurrentProcessId();
};

namespace {

int64_t PackedPoint(ScreenPoint point) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(point.x)) << 32 |
                              static_cast<uint32_t>(point.y));
}

// One reading of the pointer; thread-agnostic, the resting ticks read it from
// the timer's worker. Unread (the lock screen), the pointer has not moved for
// the lines and shows.
struct PointerReading {
  bool read = false;
  ScreenPoint at;
  bool hidden = false;
};

// With auto-hide on: the call that tells whether the pointer is hidden gives
// its place too, one round trip to the window server instead of two. Lumek
// is per-monitor aware, so that place is in the coordinates GetCursorPos gives.
PointerReading ReadPointerAndState() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  PointerReading reading;
  reading.read = Platform().GetCursorInfo(&info) != FALSE;
  reading.at = ScreenPoint{info.ptScreenPos.x, info.ptScreenPos.y};
  reading.hidden = reading.read && PointerHidden(info);
  return reading;
}

PointerReading ReadPointer() {
  POINT pointer{};
  PointerReading reading;
  reading.read = Platform().GetCursorPos(&pointer) != FALSE;
  reading.at = ScreenPoint{pointer.x, pointer.y};
  return reading;
}

LineLook LookOf(const LumekSettings& settings) {
  return LineLook{settings.opacity, settings.outline, settings.outlineColor, settings.gap > 0};
}

LineCuts CutsOf(const LumekSettings& settings) { return LineCuts{settings.outline, settings.gap, settings.length}; }

// On Timer1's worker, for a tick at the resting pace: true when the tick has
// work for the user-interface thread, that is a pointer hidden or shown again
// for auto-hide, a line shown or hidden since, a pointer that moved while a
// line shows, or a window come over a shown line whose raise does not wait.
bool RestingTickHasWork(const RestingView& view) {
  const bool autoHide = view.autoHide.load();
  PointerReading pointer = autoHide ? ReadPointerAndState() : PointerReading{};
  if (autoHide && pointer.hidden != view.pointerHidden.load()) return true;
  const OwnWindows own{view.form.load(), {view.lines[0].load(), view.lines[1].load()}};
  bool shown[2] = {};
  for (int i = 0; i < 2; ++i) {
    shown[i] = own.lines[i] && Platform().IsWindowVisible(own.lines[i]);
    if (shown[i] != view.shown[i].load()) return true;
  }
  if (!shown[0] && !shown[1]) return false;
  if (!view.stayPut.load()) {
    if (!autoHide) pointer = ReadPointer();
    if (!pointer.read) return false;
    if (PackedPoint(pointer.at) != view.pointer.load()) return true;
  }
  const HWND cover = FirstWindowOverLines(own, shown, view.process);
  const RaiseBackOff backOff{view.backOffCover.load(), view.backOffLastRaise.load(), view.backOffWait.load()};
  return NextRaise(backOff, reinterpret_cast<uintptr_t>(cover), false, ::GetTickCount()).raise;
}

}  // namespace

LineTracking::LineTracking(TMainForm1& form) : form_(form), restingView_(std::make_shared<RestingView>()) {
  form_.Timer1->SetHandOverFilter(
      [view = restingView_](bool atSlowerPace) { return !atSlowerPace || RestingTickHasWork(*view); });
}

LineTracking::~LineTracking() { WatchPointerMoves(false); }

bool LineTracking::Resting() const { return form_.Timer1->AtSlowerPace(); }

void LineTracking::Tick() {
  // The workers start while the description is read; ticks before the lines exist do nothing.
  if (!XForm1 || !YForm1) return;
  TrackingInput input;
  input.state = state_;
  input.lineShown = XForm1->Visible() || YForm1->Visible();
  input.resting = Resting();
  input.interval = form_.Timer1->Interval();
  input.stayPut = stayPut_;
  const bool autoHide = form_.Settings().autoHide;
  const bool placeWanted = input.lineShown && !stayPut_;
  const PointerReading pointer = autoHide ? ReadPointerAndState() : placeWanted ? ReadPointer() : PointerReading{};
  if (placeWanted) {
    input.pointerRead = pointer.read;
    input.pointer = pointer.at;
  }
  FollowPointerVisibility(autoHide, pointer.hidden);
  const TrackingStep step = PlanTrackingTick(input);
  state_ = step.next;
  movedSinceLook_ = movedSinceLook_ || step.moved;
  if (step.placeLines) PlaceLines(input.pointer);
  if (step.wake) Wake();
  if (step.reassertTop) ReassertTop();
  if (step.rest) Rest(step.restingInterval);
  if (step.watchMoves) WatchPointerMoves(true);
  if (step.lookForCovers) LookForCovers(std::exchange(movedSinceLook_, false));
  PublishForRestingTicks();
}

void LineTracking::Rest(uint32_t restingInterval) { form_.Timer1->SetSlowerPace(restingInterval); }

void LineTracking::Wake() {
  WatchPointerMoves(false);
  state_.stillTicks = 0;
  form_.Timer1->Wake();
}

void LineTracking::SetStayPut(bool stay) {
  if (stay == stayPut_) return;
  stayPut_ = stay;
  restingView_->stayPut.store(stay);
  // Staying, the moves need no notice; following again, the next tick comes at once.
  if (stay) {
    WatchPointerMoves(false);
  } else {
    Wake();
  }
}

void LineTracking::ReassertTop() {
  Platform().SetWindowPos(form_.WindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void LineTracking::PublishForRestingTicks() {
  RestingView& view = *restingView_;
  view.pointer.store(PackedPoint(state_.trackedPointer));
  view.backOffCover.store(backOff_.cover);
  view.backOffLastRaise.store(backOff_.lastRaiseMs);
  view.backOffWait.store(backOff_.waitMs);
  view.form.store(form_.WindowHandle());
  view.lines[0].store(XForm1->WindowHandle());
  view.lines[1].store(YForm1->WindowHandle());
  view.shown[0].store(XForm1->OnScreen());
  view.shown[1].store(YForm1->OnScreen());
}

void LineTracking::FollowPointerVisibility(bool autoHide, bool hidden) {
  XForm1->SetAside(hidden);
  YForm1->SetAside(hidden);
  restingView_->autoHide.store(autoHide);
  restingView_->pointerHidden.store(hidden);
}

// Raw input rather than a low-level mouse hook: its notices wait in the queue
// and never hold up the pointer itself, as a hook on a busy thread would. It
// is on only while tracking rests, so a moving pointer costs no notice at all.
void LineTracking::WatchPointerMoves(bool watch) {
  if (watch == watchingPointer_) return;
  constexpr USHORT kGenericDesktopControls = 0x01;
  constexpr USHORT kMouse = 0x02;
  const RAWINPUTDEVICE mouse{kGenericDesktopControls, kMouse, static_cast<DWORD>(watch ? RIDEV_INPUTSINK : RIDEV_REMOVE),
                             watch ? form_.WindowHandle() : nullptr};
  // Refused, the resting ticks still find the moves, only later.
  if (Platform().RegisterRawInputDevices(&mouse, 1, sizeof mouse)) watchingPointer_ = watch;
}

void LineTracking::LookForCovers(bool pointerMoved) {
  const OwnWindows own{form_.WindowHandle(), {XForm1->WindowHandle(), YForm1->WindowHandle()}};
  const bool shown[] = {XForm1->OnScreen(), YForm1->OnScreen()};
  const HWND cover = FirstWindowOverLines(own, shown, restingView_->process);
  const RaiseStep step = NextRaise(backOff_, reinterpret_cast<uintptr_t>(cover), pointerMoved, ::GetTickCount());
  backOff_ = step.next;
  if (step.raise) RaiseLines();
}

void LineTracking::RaiseLines() {
  for (TLineForm* line : {XForm1, YForm1}) {
    Platform().SetWindowPos(line->WindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void LineTracking::PlaceLines(ScreenPoint pointer) {
  const LumekSettings& settings = form_.Settings();
  const CrosshairLines lines = LinesAt(Screen->Monitors(), pointer, settings.thickness, settings.thickness,
                                       settings.allScreens, CutsOf(settings));
  // Every window of the crosshair in one batch, so that they show in the same
  // frame; a window that keeps its place and length makes no call.
  bool toPaint[2] = {};
  {
    TFormMoves moves;
    toPaint[0] = XForm1->Place(moves, lines.vertical, lines.verticalBeyond);
    toPaint[1] = YForm1->Place(moves, lines.horizontal, lines.horizontalBeyond);
  }
  // What a move leaves to paint is painted in this tick, not whenever the
  // queue next runs dry: a moved gap never lags a frame over the pointer.
  if (toPaint[0]) ::UpdateWindow(XForm1->WindowHandle());
  if (toPaint[1]) ::UpdateWindow(YForm1->WindowHandle());
}

void LineTracking::ShowLook() {
  const LineLook look = LookOf(form_.Settings());
  XForm1->SetLook(look);
  YForm1->SetLook(look);
}

}  // namespace lumek
