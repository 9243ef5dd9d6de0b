// One Lumek per session: the claim, and a second start's request reaching the
// running Lumek's application window and no other window of the same class.
#include <gtest/gtest.h>

#include "app/OneLumek.h"
#include "framework/Application.h"
#include "tests/support/Recorder.h"

namespace lumek {
namespace {

using test::PumpFor;
using test::PumpUntil;

TEST(OneLumek, TheFirstClaimHoldsAndLaterOnesDoNotUntilItEnds) {
  const wchar_t* name = L"Local\\LumekTest.OneLumek";
  auto first = std::make_unique<SessionClaim>(name);
  EXPECT_TRUE(first->Held());
  EXPECT_FALSE(SessionClaim(name).Held());
  first.reset();
  EXPECT_TRUE(SessionClaim(name).Held());
}

// A window of another program that happens to share the application window's
// class and title (a common pair): it counts the registered messages it gets.
class ForeignApplicationWindow {
 public:
  ForeignApplicationWindow() {
    window_ = ::CreateWindowExW(0, L"TApplication", L"Lumek", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  }
  ~ForeignApplicationWindow() { ::DestroyWindow(window_); }
  int RegisteredMessages() const { return registeredMessages_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ForeignApplicationWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message >= 0xC000 && message <= 0xFFFF) ++self->registeredMessages_;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  int registeredMessages_ = 0;
};

TEST(OneLumek, ASecondStartReachesTheRunningLumekAndNoForeignWindowOfItsClass) {
  ForeignApplicationWindow foreign;
  int shown = 0;
  {
    SecondStartAnswer answer(*Application, [&shown] { ++shown; });
    EXPECT_TRUE(AskRunningLumekToShowCrosshair(0));
    EXPECT_TRUE(PumpUntil([&shown] { return shown > 0; }, 2000));
    PumpFor(100);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(foreign.RegisteredMessages(), 0);
  }
  // A Lumek that no longer answers (ending) is not asked, and the foreign window still gets nothing.
  EXPECT_FALSE(AskRunningLumekToShowCrosshair(200));
  PumpFor(100);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(foreign.RegisteredMessages(), 0);
}

}  // namespace
}  // namespace lumek
