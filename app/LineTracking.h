#pragma once
// Pointer tracking: each of Timer1's ticks carries out the tracking plan,
// and while tracking rests, the timer's worker looks on its own thread and
// wakes the user-interface thread only when the lines have work.
#include <memory>

#include "app/CoverRules.h"
#include "app/TrackingPlan.h"
#include "framework/MonitorLayout.h"

namespace lumek {

class TMainForm1;
struct RestingView;

class LineTracking {
 public:
  // Gives Timer1 its hand-over filter.
  explicit LineTracking(TMainForm1& form);
  ~LineTracking();
  LineTracking(const LineTracking&) = delete;
  LineTracking& operator=(const LineTracking&) = delete;

  // One tick of Timer1.
  void Tick();
  // Sizes and places both lines for the pointer on the current monitor layout.
  void PlaceLines(ScreenPoint pointer);
  // Gives both lines the look the settings ask for (opacity, outline, a gap keyed out).
  void ShowLook();
  // The pointer moved: tracking leaves its rest and ticks at once.
  void Wake();
  bool Resting() const;
  // The lines stay where they are while the pointer moves on; told to follow
  // again, they jump to the pointer at once.
  void SetStayPut(bool stay);
  bool StayingPut() const { return stayPut_; }

 private:
  // What the resting ticks compare against, as this tick leaves it.
  void PublishForRestingTicks();
  // Starts or ends the platform's notice of the pointer's moves over the whole desktop.
  void WatchPointerMoves(bool watch);
  void Rest(uint32_t restingInterval);
  // Looks above the lines and raises them over a window of another program
  // there, unless the back-off says that raise waits.
  void LookForCovers(bool pointerMoved);
  // Puts both lines back at the top of the topmost band, without activating them.
  void RaiseLines();
  void ReassertTop();
  // With auto-hide on, sets the lines aside while the pointer is hidden.
  void FollowPointerVisibility(bool autoHide, bool pointerHidden);

  TMainForm1& form_;
  TrackingState state_;
  // The raises over a window that keeps coming back; the pointer moved since the last look.
  RaiseBackOff backOff_;
  bool movedSinceLook_ = false;
  bool watchingPointer_ = false;
  bool stayPut_ = false;
  // Shared with Timer1's hand-over filter, which reads it on the timer's worker.
  std::shared_ptr<RestingView> restingView_;
};

}  // namespace lumek
