// The lines' look through the settings and the tracking tick: the look keys'
// ranges and write-back, every window of the crosshair moved in one batch and
// painted before the tick ends, and auto-hide, which is never the user's
// hidden state.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/LineWindow.h"
#include "tests/app/MainFormFixture.h"
#include "timers/HiTimer.h"
#include "tray/TrayIcon.h"

namespace lumek::test {
namespace {

std::string LookOf(TMainForm1& form) {
  const LumekSettings& s = form.Settings();
  const LineLook& look = XForm1->Look();
  return "opacity " + std::to_string(s.opacity) + " outline " + std::to_string(s.outline) + "/" +
         std::to_string(s.outlineColor) + " gap " + std::to_string(s.gap) + " length " + std::to_string(s.length) +
         " autohide " + std::to_string(s.autoHide) + " | window " + std::to_string(XForm1->Width()) + " look " +
         std::to_string(look.opacityPercent) + "/" + std::to_string(look.outline) + "/" +
         std::to_string(look.outlineColor) + (look.split ? " split" : "");
}

const char kDefaultLook[] = "opacity 100 outline 0/0 gap 0 length 0 autohide 0 | window 1 look 100/0/0";

TEST(LineLookSettings, EachKeyReadsInItsRangeReachesTheLinesAndIsWrittenBack) {
  struct Row {
    const char* key;
    const char* value;
    std::string look;
    const char* writtenBack;
  } rows[] = {
      {"OPACITY", "50", "opacity 50 outline 0/0 gap 0 length 0 autohide 0 | window 1 look 50/0/0", "50"},
      {"OPACITY", "10", "opacity 10 outline 0/0 gap 0 length 0 autohide 0 | window 1 look 10/0/0", "10"},
      {"OPACITY", "9", kDefaultLook, "100"},
      {"OPACITY", "101", kDefaultLook, "100"},
      {"OPACITY", "half", kDefaultLook, "100"},
      {"OUTLINE", "8", "opacity 100 outline 8/0 gap 0 length 0 autohide 0 | window 17 look 100/8/0", "8"},
      {"OUTLINE", "9", kDefaultLook, "0"},
      {"OUTLINE", "-1", kDefaultLook, "0"},
      {"OUTLINECOLOR", "16777215",
       "opacity 100 outline 0/16777215 gap 0 length 0 autohide 0 | window 1 look 100/0/16777215", "16777215"},
      {"OUTLINECOLOR", "16777216", kDefaultLook, "0"},
      {"OUTLINECOLOR", "-1", kDefaultLook, "0"},
      {"GAP", "500", "opacity 100 outline 0/0 gap 500 length 0 autohide 0 | window 1 look 100/0/0 split", "500"},
      {"GAP", "501", kDefaultLook, "0"},
      {"GAP", "x", kDefaultLook, "0"},
      {"LENGTH", "10", "opacity 100 outline 0/0 gap 0 length 10 autohide 0 | window 1 look 100/0/0", "10"},
      {"LENGTH", "10000", "opacity 100 outline 0/0 gap 0 length 10000 autohide 0 | window 1 look 100/0/0", "10000"},
      {"LENGTH", "9", kDefaultLook, "0"},
      {"LENGTH", "10001", kDefaultLook, "0"},
      {"AUTOHIDE", "1", "opacity 100 outline 0/0 gap 0 length 0 autohide 1 | window 1 look 100/0/0", "1"},
      {"AUTOHIDE", "2", kDefaultLook, "0"},
      {"AUTOHIDE", "on", kDefaultLook, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + "=" + row.value);
    MainFormFixture app(WindowsOffTheDesktop());
    app.WriteIni(std::string("[SET]\r\n") + row.key + "=" + row.value + "\r\n");
    TMainForm1& form = app.Construct();
    EXPECT_EQ(LookOf(form), row.look);
    const std::string written = app.Close();
    EXPECT_NE(written.find(std::string("\r\n") + row.key + "=" + row.writtenBack + "\r\n"), std::string::npos)
        << written;
  }
}

// Auto-hide reads the pointer's state through the seam: hidden or not, and where, as the test says.
bool pointerHidden = false;
POINT pointerAt{400, 300};
BOOL FakeCursorInfo(CURSORINFO* info) {
  info->flags = pointerHidden ? 0 : CURSOR_SHOWING;
  info->hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  info->ptScreenPos = pointerAt;
  return TRUE;
}

TEST(LineLookTick, EveryWindowOfTheCrosshairMovesInOneBatchCutAroundThePointer) {
  MainFormFixture app;
  app.WriteIni("[SET]\r\nXYBOLD=2\r\nOUTLINE=1\r\nGAP=30\r\nLENGTH=100\r\n");
  TMainForm1& form = app.Construct();
  app.Recorder().Windows();
  app.SetPointer(500, 300);
  app.Recorder().Clear();
  form.Timer1Timer(form.Timer1);
  // Four wide (2 + 2 x 1 outline), from one past the pointer, 100 px long each way; the 30 px
  // each way are keyed out within each line's one window.
  const std::vector<std::string> expected = {
      "BeginDeferWindowPos(2)",
      "DeferWindowPos(XForm1, HWND_TOP, 501, 200, 4, 201, 0x14)",
      "DeferWindowPos(YForm1, HWND_TOP, 400, 301, 201, 4, 0x14)",
      "EndDeferWindowPos()",
      "SetWindowPos(MainForm1, HWND_TOPMOST, 0, 0, 0, 0, 0x13)",
  };
  EXPECT_EQ(app.Recorder().Calls(), expected) << ShowSequences(app.Recorder().Calls(), expected);
  const RECT gap{0, 70, 4, 131};
  EXPECT_TRUE(::EqualRect(&XForm1->Gap(), &gap));

  // The gap taken away at once: the lines are whole again, nothing keyed out.
  app.Recorder().Clear();
  LumekSettings next = form.Settings();
  next.gap = 0;
  form.ChangeSettings(next);
  EXPECT_TRUE(::IsRectEmpty(&XForm1->Gap()));
  EXPECT_EQ(XForm1->Top(), 200);
  EXPECT_EQ(XForm1->Height(), 201);
  EXPECT_EQ(YForm1->Width(), 201);
}

// What a move leaves to paint (a gap gone elsewhere within its line, a line
// cut short or grown back at an edge) is painted before the tick ends: nothing
// waits for the queue to run dry while the line already shows at its new place.
TEST(LineLookTick, AMoveLeavesNothingToPaintOnceItsTickEnds) {
  struct Row {
    const char* name;
    const char* settings;
    POINT from;
    POINT to;
  } rows[] = {
      {"the gap down the vertical line", "[SET]\r\nGAP=30\r\n", {500, 300}, {500, 340}},
      {"the gap along the horizontal line", "[SET]\r\nGAP=30\r\n", {500, 300}, {560, 300}},
      {"a line cut short at the top edge", "[SET]\r\nGAP=30\r\nLENGTH=100\r\n", {500, 300}, {500, 60}},
      {"an outlined line grown back from the left edge", "[SET]\r\nOUTLINE=2\r\nLENGTH=100\r\n", {40, 300}, {500, 300}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app;
    app.WriteIni(row.settings);
    TMainForm1& form = app.Construct();
    app.SetPointer(row.from.x, row.from.y);
    form.Timer1Timer(form.Timer1);
    ::UpdateWindow(XForm1->WindowHandle());
    ::UpdateWindow(YForm1->WindowHandle());
    app.SetPointer(row.to.x, row.to.y);
    form.Timer1Timer(form.Timer1);
    EXPECT_FALSE(::GetUpdateRect(XForm1->WindowHandle(), nullptr, FALSE)) << "vertical line";
    EXPECT_FALSE(::GetUpdateRect(YForm1->WindowHandle(), nullptr, FALSE)) << "horizontal line";
  }
}

TEST(LineLookTick, AutoHideSetsTheLinesAsideWhileThePointerIsHiddenAndNeverAsTheUsersChoice) {
  MainFormFixture app;
  app.WriteIni("[SET]\r\nAUTOHIDE=1\r\n");
  TMainForm1& form = app.Construct();
  app.SetPointer(400, 300);
  form.Timer1Timer(form.Timer1);
  Platform().GetCursorInfo = &FakeCursorInfo;
  app.Recorder().Windows();
  auto shown = [] {
    return std::string(::IsWindowVisible(XForm1->WindowHandle()) ? "X" : "-") +
           (::IsWindowVisible(YForm1->WindowHandle()) ? "Y" : "-");
  };
  struct Row {
    const char* name;
    bool hidden;
    std::function<void()> action;
    std::string onScreen;
    bool xVisible;
  } rows[] = {
      {"pointer hidden: both aside", true, [] {}, "--", true},
      {"double-click while aside hides the lines for real", true,
       [&] {
         TShiftState doubleClick;
         doubleClick.bits = TShiftState::ssDouble;
         form.TrayIcon1MouseDown(form.TrayIcon1, TMouseButton::mbLeft, doubleClick, 0, 0);
       },
       "--", false},
      {"pointer back: the user's hidden lines stay hidden", false, [] {}, "--", false},
      {"double-click shows them", false,
       [&] {
         TShiftState doubleClick;
         doubleClick.bits = TShiftState::ssDouble;
         form.TrayIcon1MouseDown(form.TrayIcon1, TMouseButton::mbLeft, doubleClick, 0, 0);
       },
       "XY", true},
      {"pointer hidden again", true, [] {}, "--", true},
      {"pointer shown: back at once", false, [] {}, "XY", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pointerHidden = row.hidden;
    row.action();
    form.Timer1Timer(form.Timer1);
    EXPECT_EQ(shown(), row.onScreen);
    EXPECT_EQ(XForm1->Visible(), row.xVisible);
  }
  // Auto-hide off: the pointer's state is not even asked.
  LumekSettings next = form.Settings();
  next.autoHide = false;
  form.ChangeSettings(next);
  pointerHidden = true;
  app.Recorder().Clear();
  Platform().GetCursorInfo = [](CURSORINFO*) -> BOOL {
    CallRecorder::Record("GetCursorInfo()");
    return FALSE;
  };
  form.Timer1Timer(form.Timer1);
  EXPECT_EQ(shown(), "XY");
  EXPECT_TRUE(app.Recorder().CallsStartingWith("GetCursorInfo").empty());
  // Never saved as hidden: the file keeps both lines shown.
  const std::string written = app.Close();
  EXPECT_NE(written.find("XVISIBLE=1\r\nYVISIBLE=1\r\n"), std::string::npos) << written;
}

// The pointer's place as the tick reads it, each reading recorded.
struct PointerSeam {
  static inline bool infoRead = true;
  static inline std::atomic<int> placeReads{0};
  static BOOL Place(POINT* point) {
    ++placeReads;
    CallRecorder::Record("GetCursorPos()");
    *point = POINT{700, 300};
    return TRUE;
  }
  static BOOL PlaceAndState(CURSORINFO* info) {
    CallRecorder::Record("GetCursorInfo()");
    if (!infoRead) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    pointerHidden = false;
    pointerAt = POINT{600, 300};
    return FakeCursorInfo(info);
  }
};

TEST(LineLookTick, WithAutoHideATickReadsThePointerOnceTheCallThatSaysItIsHidden) {
  struct Row {
    const char* name;
    const char* ini;
    bool infoRead;
    std::vector<std::string> reads;
    int verticalLeft;  // -1: where the construction left it
  } rows[] = {
      {"auto-hide off: the place alone", "", true, {"GetCursorPos()"}, 701},
      {"auto-hide on: place and state in one call", "AUTOHIDE=1\r\n", true, {"GetCursorInfo()"}, 601},
      // As a failed GetCursorPos: on the lock screen the lines neither move nor step aside.
      {"auto-hide on, unread: nothing moves", "AUTOHIDE=1\r\n", false, {"GetCursorInfo()"}, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app;
    app.WriteIni(std::string("[SET]\r\n") + row.ini);
    TMainForm1& form = app.Construct();
    const int before = XForm1->Left();
    PointerSeam::infoRead = row.infoRead;
    Platform().GetCursorPos = &PointerSeam::Place;
    Platform().GetCursorInfo = &PointerSeam::PlaceAndState;
    app.Recorder().Clear();
    form.Timer1Timer(form.Timer1);
    const std::vector<std::string> reads = app.Recorder().CallsStartingWith("GetCursor");
    EXPECT_EQ(reads, row.reads) << ShowSequences(reads, row.reads);
    EXPECT_EQ(XForm1->Left(), row.verticalLeft < 0 ? before : row.verticalLeft);
    EXPECT_TRUE(XForm1->OnScreen());
  }
}

TEST(LineLookTick, AWorkerAtRestHandsOverWhenThePointerHidesOrMoves) {
  MainFormFixture app;
  app.WriteIni("[SET]\r\nAUTOHIDE=1\r\n");
  TMainForm1& form = app.Construct();
  // The heartbeat and the warp read the pointer's place at their own pace.
  form.Timer2->SetEnabled(false);
  form.Timer3->SetEnabled(false);
  pointerHidden = false;
  pointerAt = POINT{400, 300};
  Platform().GetCursorInfo = &FakeCursorInfo;
  PointerSeam::placeReads = 0;
  Platform().GetCursorPos = &PointerSeam::Place;
  form.Timer1->SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return form.TrackingAtRest(); }, 3000));
  pointerHidden = true;
  // Within a resting look (100 ms), with no move of the pointer at all.
  EXPECT_TRUE(PumpUntil([] { return !::IsWindowVisible(XForm1->WindowHandle()); }, 600));
  pointerHidden = false;
  EXPECT_TRUE(PumpUntil([] { return ::IsWindowVisible(XForm1->WindowHandle()) != FALSE; }, 600));
  ASSERT_TRUE(PumpUntil([&] { return form.TrackingAtRest(); }, 3000));
  // The same call told the worker where the pointer went.
  pointerAt = POINT{900, 500};
  EXPECT_TRUE(PumpUntil([] { return XForm1->Left() == 901; }, 600));
  form.Timer1->SetEnabled(false);
  EXPECT_EQ(PointerSeam::placeReads, 0);
}

}  // namespace
}  // namespace lumek::test
