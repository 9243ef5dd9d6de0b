#pragma once
// The system timer resolution a timer raises while it ticks fast. A raised
// resolution keeps the processor out of its deep sleep states, so it is held
// only while a short period needs it, never by an idle or slow timer.
#include <cstdint>

namespace lumek {

// Periods up to this many milliseconds need the finest resolution: the
// platform's default tick (about 15.6 ms) would stretch them by a third or more.
constexpr uint32_t kLongestFinePeriodMs = 50;

// True when a timer ticking every `periodMs` needs the finest resolution.
inline bool NeedsFineResolution(uint32_t periodMs) { return periodMs <= kLongestFinePeriodMs; }

// Holds the resolution `period` (the finest the platform offers) while told
// to; each raise is paired with its own release, at the latest when the
// holder goes. Used by one thread at a time.
class FineResolution {
 public:
  explicit FineResolution(uint32_t period) : period_(period) {}
  ~FineResolution() { Hold(false); }
  FineResolution(const FineResolution&) = delete;
  FineResolution& operator=(const FineResolution&) = delete;

  void Hold(bool hold);
  bool Held() const { return held_; }

 private:
  uint32_t period_;
  bool held_ = false;
};

}  // namespace lumek
