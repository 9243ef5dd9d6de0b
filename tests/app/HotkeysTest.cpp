// The global hotkeys on the main form: registered at start and anew when the
// settings change, a hotkey another program holds noted without a box, and
// what each does; and a second start's request reaching the running form.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/OneLumek.h"
#include "framework/Strings.h"
#include "tests/app/MainFormFixture.h"
#include "timers/HiTimer.h"
#include "tray/TrayIcon.h"

namespace lumek::test {
namespace {

std::string HexOf(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
  return text;
}

TEST(Hotkeys, AreRegisteredAtStartAndAnewWhenTheSettingsChangeUnlessTheDialogHoldsThem) {
  MainFormFixture app;
  app.WriteIni("[SET]\r\nSTAYKEY=Alt+Win+S\r\n");
  app.Recorder().Hotkeys();
  TMainForm1& form = app.Construct();
  const std::string window = HexOf(form.WindowHandle());
  // The hotkey calls only, in their order (the tray's shell calls are recorded too).
  const auto calls = [&app] {
    std::vector<std::string> hotkeyCalls;
    for (const std::string& call : app.Recorder().CallsStartingWith("")) {
      if (call.find("HotKey(") != std::string::npos) hotkeyCalls.push_back(call);
    }
    return hotkeyCalls;
  };
  // The key held down fires once (MOD_NOREPEAT 0x4000).
  std::vector<std::string> expected = {"RegisterHotKey(" + window + ", 1, 0x4006, 0x71)",
                                       "RegisterHotKey(" + window + ", 2, 0x4009, 0x53)"};
  EXPECT_EQ(calls(), expected) << ShowSequences(calls(), expected);

  app.Recorder().Clear();
  LumekSettings next = form.Settings();
  next.stayKey = HotkeyChord();
  form.ChangeSettings(next);
  expected = {"UnregisterHotKey(MainForm1, 1)", "UnregisterHotKey(MainForm1, 2)",
              "RegisterHotKey(MainForm1, 1, 0x4006, 0x71)"};
  EXPECT_EQ(calls(), expected) << ShowSequences(calls(), expected);

  // The options dialog's fields capture keys: while it has them, a change registers nothing.
  app.Recorder().Clear();
  form.UnregisterHotkeys();
  next.hotkey = HotkeyChord{MOD_CONTROL | MOD_SHIFT, VK_F8};
  form.ChangeSettings(next);
  form.RegisterHotkeys();
  expected = {"UnregisterHotKey(MainForm1, 1)", "RegisterHotKey(MainForm1, 1, 0x4006, 0x77)"};
  EXPECT_EQ(calls(), expected) << ShowSequences(calls(), expected);

  app.Recorder().Clear();
  app.DestroyForm();
  EXPECT_EQ(app.Recorder().CallsStartingWith("UnregisterHotKey").size(), 1u);
}

TEST(Hotkeys, AHotkeyAnotherProgramHoldsIsNotedWithoutABoxAndKeptInTheSettings) {
  // The other program: a window of this test holding the chord first.
  HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(::RegisterHotKey(other, 7, MOD_CONTROL | MOD_SHIFT, VK_F8));
  {
    MainFormFixture app;
    app.WriteIni("[SET]\r\nHOTKEY=Ctrl+Shift+F8\r\nSTAYKEY=Ctrl+Shift+F9\r\n");
    app.Recorder().MessageBoxes();
    TMainForm1& form = app.Construct();
    EXPECT_TRUE(form.HotkeyTaken(HotkeyRole::ShowHide));
    EXPECT_FALSE(form.HotkeyTaken(HotkeyRole::StayPut));
    EXPECT_TRUE(app.Recorder().CallsStartingWith("MessageBoxW").empty());
    // Noted while the dialog has the hotkeys unregistered, so it can say so.
    form.UnregisterHotkeys();
    EXPECT_TRUE(form.HotkeyTaken(HotkeyRole::ShowHide));
    EXPECT_NE(app.Close().find("HOTKEY=Ctrl+Shift+F8\r\n"), std::string::npos)
        << "the setting is kept for a later start";
  }
  ::UnregisterHotKey(other, 7);
  ::DestroyWindow(other);
}

// Lines shown as "XY", "X-", "--"; the vertical one's left edge after it.
std::string Lines() {
  return std::string(XForm1->Visible() ? "X" : "-") + (YForm1->Visible() ? "Y" : "-") + " " +
         std::to_string(XForm1->Left());
}

TEST(Hotkeys, ShowHideTogglesTheUsersHiddenStateAndStayPutKeepsTheLinesUntilPressedAgain) {
  MainFormFixture app;
  app.WriteIni("[SET]\r\nYVISIBLE=0\r\nSTAYKEY=Ctrl+Shift+F9\r\n");
  TMainForm1& form = app.Construct();
  const auto press = [&form](HotkeyRole role) {
    ::SendMessageW(form.WindowHandle(), WM_HOTKEY, static_cast<WPARAM>(role), 0);
  };
  const auto tickAt = [&app, &form](int x) {
    app.SetPointer(x, 300);
    form.Timer1Timer(form.Timer1);
  };
  tickAt(500);
  EXPECT_EQ(Lines(), "X- 501");
  press(HotkeyRole::ShowHide);
  EXPECT_EQ(Lines(), "-- 501");
  press(HotkeyRole::StayPut);
  EXPECT_FALSE(form.StayingPut()) << "hidden lines have no place to keep";
  press(HotkeyRole::ShowHide);
  EXPECT_EQ(Lines(), "X- 501") << "only the checked line comes back";

  press(HotkeyRole::StayPut);
  EXPECT_TRUE(form.StayingPut());
  EXPECT_EQ(WideToUtf8(form.TrayIcon1->Hint()), "Lumek（線はその場に固定中）") << "the tip tells the lines stay";
  tickAt(700);
  tickAt(701);
  EXPECT_EQ(Lines(), "X- 501") << "the line stays while the pointer moves on";
  press(HotkeyRole::StayPut);
  tickAt(702);
  EXPECT_EQ(Lines(), "X- 703") << "pressed again, it jumps to the pointer";
  EXPECT_EQ(WideToUtf8(form.TrayIcon1->Hint()), "Lumek");

  // Hidden and shown again, a line that stayed follows again.
  press(HotkeyRole::StayPut);
  press(HotkeyRole::ShowHide);
  press(HotkeyRole::ShowHide);
  EXPECT_FALSE(form.StayingPut());
  tickAt(900);
  EXPECT_EQ(Lines(), "X- 901");
  EXPECT_FALSE(form.Settings().yVisible) << "nothing of it is a setting";
  EXPECT_TRUE(form.Settings().xVisible);
}

TEST(Hotkeys, ASecondStartShowsLinesTheUserHidAndLeavesShownOnesAlone) {
  MainFormFixture app;
  TMainForm1& form = app.Construct();
  SecondStartAnswer answer(*Application, [&form] { form.ShowCrosshair(); });
  const auto askAndWait = [] {
    EXPECT_TRUE(AskRunningLumekToShowCrosshair(0));
    PumpFor(100);
  };
  askAndWait();
  EXPECT_TRUE(XForm1->Visible() && YForm1->Visible()) << "shown lines are not hidden";
  form.ToggleCrosshair();
  EXPECT_FALSE(XForm1->Visible() || YForm1->Visible());
  askAndWait();
  EXPECT_TRUE(XForm1->Visible() && YForm1->Visible());
}

}  // namespace
}  // namespace lumek::test
