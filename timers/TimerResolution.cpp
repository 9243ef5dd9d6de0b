#include "timers/TimerResolution.h"

#include "framework/Platform.h"

namespace lumek {

void FineResolution::Hold(bool hold) {
  if (hold == held_) return;
  // A raise the platform refused needs no release.
  if (hold) {
    held_ = Platform().timeBeginPeriod(period_) == TIMERR_NOERROR;
  } else {
    Platform().timeEndPeriod(period_);
    held_ = false;
  }
}

}  // namespace lumek
