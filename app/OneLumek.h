#pragma once
// One Lumek per user session. The first start holds a session-wide mutex for
// its life and marks its application window; a later start, from whatever
// folder, asks the marked window to show the crosshair and ends.
#include <windows.h>

#include <functional>

#include "framework/Handles.h"

namespace lumek {

class TApplication;

// Fixed and free of any path, so that every copy of Lumek, wherever it lies,
// meets the same mutex; "Local\" keeps it to the user's own session.
extern const wchar_t kOneLumekMutexName[];

// This process's claim to be the session's Lumek, kept for as long as it lives.
class SessionClaim {
 public:
  explicit SessionClaim(const wchar_t* mutexName);
  // False when another process made the mutex first. A mutex that cannot be
  // made at all claims nothing and stops nobody: Lumek then runs as it
  // would have without the check.
  bool Held() const { return held_; }

 private:
  UniqueKernelHandle mutex_;
  bool held_ = true;
};

// The running Lumek's side. While it lives, the application window carries
// the mark that tells a second start it is Lumek's (its class name is a
// common one), and a second start's request calls `showCrosshair`.
class SecondStartAnswer {
 public:
  SecondStartAnswer(TApplication& application, std::function<void()> showCrosshair);
  ~SecondStartAnswer();
  SecondStartAnswer(const SecondStartAnswer&) = delete;
  SecondStartAnswer& operator=(const SecondStartAnswer&) = delete;

 private:
  TApplication& application_;
  HWND window_;
};

// The second start's side: posts the request to every marked application
// window, waiting at most `waitMs` for one (the first Lumek may be starting
// still). False when none was found.
bool AskRunningLumekToShowCrosshair(DWORD waitMs);

}  // namespace lumek
