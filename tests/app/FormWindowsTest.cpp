// What the line windows and the main form do on the platform: creation
// styles, showing and raising without activation, passing the pointer
// through, the application window staying hidden, and the fill colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Menus.h"
#include "tests/app/MainFormFixture.h"
#include "tray/TrayIcon.h"

namespace lumek::test {
namespace {

std::vector<std::string> CallsNaming(const CallRecorder& recorder, const std::string& name) {
  std::vector<std::string> result;
  for (const std::string& call : recorder.Calls()) {
    if (call.find("(" + name + ",") != std::string::npos || call.find("(" + name + ")") != std::string::npos) {
      result.push_back(call);
    }
  }
  return result;
}

TEST(LineWindow, FirstShowAndRaiseCreatesHiddenMakesTopmostShowsThenRaises) {
  CallRecorder recorder;
  recorder.Windows();
  std::unique_ptr<TLineForm> line(NewXForm1(nullptr));

  // Without a window a position is only stored, and used at creation.
  line->SetLeft(37);
  EXPECT_FALSE(line->HandleAllocated());
  EXPECT_EQ(line->Left(), 37);
  EXPECT_EQ(recorder.Calls(), std::vector<std::string>{}) << ShowSequences(recorder.Calls(), {});

  line->ShowAndRaise();
  ASSERT_TRUE(line->HandleAllocated());
  const std::string x = recorder.NameOf(line->WindowHandle());
  std::vector<std::string> expected = {
      "SetWindowPos(" + x + ", HWND_TOPMOST, 0, 0, 0, 0, 0x13)",
      "ShowWindow(" + x + ", 8)",
      "SetWindowPos(" + x + ", HWND_TOP, 0, 0, 0, 0, 0x13)",
  };
  EXPECT_EQ(CallsNaming(recorder, x), expected) << ShowSequences(CallsNaming(recorder, x), expected);
  EXPECT_EQ(recorder.CallsStartingWith("CreateWindowExW"),
            std::vector<std::string>{"CreateWindowExW(0x80900a0, TXForm1, 0x86000000)"});
  RECT rect{};
  ::GetWindowRect(line->WindowHandle(), &rect);
  EXPECT_EQ(rect.left, 37);
  EXPECT_NE(::GetWindowLongA(line->WindowHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Layered at full opacity, so nothing changes on screen; and transparent to
  // the pointer: the platform looks past it for the window under a point.
  BYTE alpha = 0;
  DWORD layering = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(line->WindowHandle(), nullptr, &alpha, &layering));
  EXPECT_EQ(alpha, 255);
  EXPECT_EQ(layering, static_cast<DWORD>(LWA_ALPHA));
  EXPECT_NE(::WindowFromPoint(POINT{rect.left, rect.top + 5}), line->WindowHandle());

  recorder.Clear();
  line->SetWidth(line->Width());
  line->SetHeight(line->Height());
  EXPECT_EQ(recorder.Calls(), std::vector<std::string>{}) << ShowSequences(recorder.Calls(), {});
}

std::string Hex(HWND window) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
  return text;
}

// The windowing calls of a recording made before the windows had names,
// with the names put in; the hidden utility windows are left out.
std::vector<std::string> NamedWindowCalls(const CallRecorder& recorder, const std::vector<HWND>& windows,
                                          const std::vector<std::string>& names) {
  std::vector<std::string> result;
  for (std::string call : recorder.Calls()) {
    if (call.rfind("Shell_NotifyIconW", 0) == 0 || call.find("TUtilWindow") != std::string::npos) continue;
    for (size_t i = 0; i < windows.size(); ++i) {
      const std::string hex = Hex(windows[i]);
      for (size_t at = call.find(hex + ","); at != std::string::npos; at = call.find(hex + ",")) {
        call.replace(at, hex.size(), names[i]);
      }
    }
    result.push_back(call);
  }
  return result;
}

TEST(LineWindow, StartUpOrderThenHidingHandsActivationOverAndTheApplicationWindowStaysHidden) {
  MainFormFixture app;
  app.Recorder().Windows();
  TMainForm1& form = app.Construct();
  std::vector<std::string> startUp = NamedWindowCalls(
      app.Recorder(), {form.WindowHandle(), XForm1->WindowHandle(), YForm1->WindowHandle(), Application->Handle()},
      {"MainForm1", "XForm1", "YForm1", "Application"});
  // The tray icon hides the application window once, while it loads; the lines shown never show it.
  const std::vector<std::string> expectedStartUp = {
      "CreateWindowExW(0x10000, TMainForm1, 0x6cf0000)",
      "ShowWindow(Application, 0)",
      "EnumDisplayMonitors()",  // the constructor takes the heartbeat's centre from the desktop, read once
      "CreateWindowExW(0x80900a0, TXForm1, 0x86000000)",
      "SetWindowPos(XForm1, HWND_TOPMOST, 0, 0, 0, 0, 0x13)",
      "ShowWindow(XForm1, 8)",
      "SetWindowPos(XForm1, HWND_TOP, 0, 0, 0, 0, 0x13)",
      "CreateWindowExW(0x80900a0, TYForm1, 0x86000000)",
      "SetWindowPos(YForm1, HWND_TOPMOST, 0, 0, 0, 0, 0x13)",
      "ShowWindow(YForm1, 8)",
      "SetWindowPos(YForm1, HWND_TOP, 0, 0, 0, 0, 0x13)",
      "SetWindowPos(MainForm1, HWND_TOPMOST, 0, 0, 0, 0, 0x13)",
  };
  EXPECT_EQ(startUp, expectedStartUp) << ShowSequences(startUp, expectedStartUp);
  // Created at their final geometry: no move or resize was needed after creation.
  RECT x{}, y{}, expectedX{0, 0, 1, 1080}, expectedY{0, 0, 1920, 1};
  ::GetWindowRect(XForm1->WindowHandle(), &x);
  ::GetWindowRect(YForm1->WindowHandle(), &y);
  EXPECT_TRUE(::EqualRect(&x, &expectedX));
  EXPECT_TRUE(::EqualRect(&y, &expectedY));

  HWND application = Application->Handle();
  ASSERT_FALSE(::IsWindowVisible(application));

  ::SetActiveWindow(YForm1->WindowHandle());
  if (::GetActiveWindow() != YForm1->WindowHandle()) {
    GTEST_SKIP() << "the horizontal line could not be made the active window";
  }
  struct Row {
    const char* name;
    void (TMainForm1::*command)(TObject*);
    std::vector<std::string> calls;
  } rows[] = {
      {"active line hidden, the other visible: hidden without activation, then the other activated",
       &TMainForm1::N22Click,
       {"SetWindowPos(YForm1, HWND_TOP, 0, 0, 0, 0, 0x97)", "SetActiveWindow(XForm1)"}},
      {"the last visible line hidden", &TMainForm1::N21Click, {"ShowWindow(XForm1, 0)"}},
      {"vertical shown again", &TMainForm1::N21Click, {"ShowWindow(XForm1, 8)"}},
      {"horizontal shown again", &TMainForm1::N22Click, {"ShowWindow(YForm1, 8)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    app.Recorder().Clear();
    (form.*row.command)(nullptr);
    EXPECT_EQ(app.Recorder().Calls(), row.calls) << ShowSequences(app.Recorder().Calls(), row.calls);
    EXPECT_FALSE(::IsWindowVisible(application));
  }
  // The tray's double-click takes the same road.
  app.Recorder().Clear();
  TShiftState doubleClick;
  doubleClick.bits = TShiftState::ssDouble;
  form.TrayIcon1MouseDown(form.TrayIcon1, TMouseButton::mbLeft, doubleClick, 0, 0);
  form.TrayIcon1MouseDown(form.TrayIcon1, TMouseButton::mbLeft, doubleClick, 0, 0);
  EXPECT_TRUE(CallsNaming(app.Recorder(), "Application").empty())
      << ShowSequences(app.Recorder().Calls(), {});
  EXPECT_FALSE(::IsWindowVisible(application));
}

// Under Wine any visible unowned window gets a taskbar button, a tool window
// too, and keeps it after it is hidden: the application window, which owns
// every form, must never be shown, not even between two calls.
TEST(ApplicationWindow, IsNeverShownWhileTheProgramStartsAndItsLinesComeAndGo) {
  int shown = 0;
  Application->HookMainWindow(&shown, [&shown](TMessage& message) {
    if (message.Msg == WM_SHOWWINDOW && message.WParam) ++shown;
    if (message.Msg == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(message.LParam)->flags & SWP_SHOWWINDOW)) {
      ++shown;
    }
    return false;
  });
  {
    MainFormFixture app;
    TMainForm1& form = app.Construct();
    TShiftState doubleClick;
    doubleClick.bits = TShiftState::ssDouble;
    struct Step {
      const char* name;
      std::function<void()> act;
    } steps[] = {
        {"started", [] {}},
        {"lines hidden by double-click", [&] { form.TrayIcon1MouseDown(form.TrayIcon1, TMouseButton::mbLeft, doubleClick, 0, 0); }},
        {"lines shown by double-click", [&] { form.TrayIcon1MouseDown(form.TrayIcon1, TMouseButton::mbLeft, doubleClick, 0, 0); }},
        {"vertical line off", [&] { form.N21Click(nullptr); }},
        {"horizontal line off", [&] { form.N22Click(nullptr); }},
        {"both on again", [&] { form.N21Click(nullptr); form.N22Click(nullptr); }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.act();
      EXPECT_EQ(shown, 0);
      EXPECT_FALSE(::IsWindowVisible(Application->Handle()));
    }
  }
  Application->UnhookMainWindow(&shown);
}

TEST(LineWindow, OneBatchMovesOnlyTheFormsThatChangeAndTheyReadBackTheirPlace) {
  CallRecorder recorder;
  std::unique_ptr<TLineForm> x(NewXForm1(nullptr)), y(NewYForm1(nullptr));
  x->MoveResize(10, 0, 1, 600);
  y->MoveResize(0, 10, 800, 1);
  x->ShowAndRaise();
  y->ShowAndRaise();
  recorder.Windows();
  recorder.Name(x->WindowHandle(), "X");
  recorder.Name(y->WindowHandle(), "Y");
  struct Row {
    const char* name;
    ScreenRect x, y;
    std::vector<std::string> calls;
  } rows[] = {
      {"both move: one batch", {20, 0, 21, 600}, {0, 20, 800, 21},
       {"BeginDeferWindowPos(2)", "DeferWindowPos(X, HWND_TOP, 20, 0, 1, 600, 0x14)",
        "DeferWindowPos(Y, HWND_TOP, 0, 20, 800, 1, 0x14)", "EndDeferWindowPos()"}},
      {"nothing moves: no batch at all", {20, 0, 21, 600}, {0, 20, 800, 21}, {}},
      {"one alone moves by itself, here shrinking to nothing", {20, 0, 21, 600}, {},
       {"SetWindowPos(Y, HWND_TOP, 0, 0, 0, 0, 0x14)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    recorder.Clear();
    {
      TFormMoves moves;
      moves.MoveResize(*x, row.x.left, row.x.top, row.x.Width(), row.x.Height());
      moves.MoveResize(*y, row.y.left, row.y.top, row.y.Width(), row.y.Height());
    }
    EXPECT_EQ(recorder.Calls(), row.calls) << ShowSequences(recorder.Calls(), row.calls);
    EXPECT_EQ((ScreenRect{x->Left(), x->Top(), x->Left() + x->Width(), x->Top() + x->Height()}), row.x);
    EXPECT_EQ((ScreenRect{y->Left(), y->Top(), y->Left() + y->Width(), y->Top() + y->Height()}), row.y);
  }
  // A form without a window only stores its place, as MoveResize does.
  std::unique_ptr<TLineForm> unmade(NewXForm1(nullptr));
  recorder.Clear();
  {
    TFormMoves moves;
    moves.MoveResize(*unmade, 5, 6, 7, 8);
  }
  EXPECT_EQ(recorder.Calls(), std::vector<std::string>{}) << ShowSequences(recorder.Calls(), {});
  EXPECT_EQ(unmade->Left() + unmade->Top() + unmade->Width() + unmade->Height(), 5 + 6 + 7 + 8);
}

// The colours of the pixels across a shown line, read from its own window.
std::vector<COLORREF> PixelsAcross(TLineForm& line, int count) {
  HWND window = line.WindowHandle();
  ::UpdateWindow(window);
  HDC dc = ::GetDC(window);
  std::vector<COLORREF> pixels;
  const bool vertical = line.Height() > line.Width();
  for (int i = 0; i < count; ++i) pixels.push_back(vertical ? ::GetPixel(dc, i, 20) : ::GetPixel(dc, 20, i));
  ::ReleaseDC(window, dc);
  return pixels;
}

bool UpdatePending(TLineForm& line) { return ::GetUpdateRect(line.WindowHandle(), nullptr, FALSE) != FALSE; }

TEST(LineWindow, OutlineOnBothSidesOfTheCoreOpacityWithoutRepaintAndNoRepaintForNoChange) {
  const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255), blue = RGB(0, 0, 255);
  struct Row {
    const char* name;
    bool vertical;
    int across;
    LineLook look;
    std::vector<COLORREF> pixels;
  } rows[] = {
      {"vertical, outline 1 around a core of 1", true, 3, {100, 1, 0x00FFFFFF, false}, {white, red, white}},
      {"horizontal, outline 2 around a core of 2", false, 6, {100, 2, 0x00FF0000, false},
       {blue, blue, red, red, blue, blue}},
      {"no outline: all core", true, 2, {100, 0, 0x00FFFFFF, false}, {red, red}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<TLineForm> line(row.vertical ? NewXForm1(nullptr) : NewYForm1(nullptr));
    if (row.vertical) {
      line->MoveResize(100, 0, row.across, 200);
    } else {
      line->MoveResize(0, 100, 200, row.across);
    }
    line->SetLook(row.look);
    line->ShowAndRaise();
    std::vector<COLORREF> pixels = PixelsAcross(*line, row.across);
    // Wine: a window's DC reads back its own surface here; CLR_INVALID would mean it cannot.
    if (pixels[0] == CLR_INVALID) GTEST_SKIP() << "pixels of a window cannot be read back";
    EXPECT_EQ(pixels, row.pixels);

    // The same look again, a move along the line, or a new opacity paint nothing anew.
    line->SetLook(row.look);
    EXPECT_FALSE(UpdatePending(*line));
    LineLook faint = row.look;
    faint.opacityPercent = 50;
    line->SetLook(faint);
    EXPECT_FALSE(UpdatePending(*line));
    BYTE alpha = 0;
    DWORD layering = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(line->WindowHandle(), nullptr, &alpha, &layering));
    EXPECT_EQ(alpha, 128);
    line->SetLeft(line->Left() + 1);
    EXPECT_FALSE(UpdatePending(*line));
    // A wider line with an outline is painted anew, the core kept in the middle.
    if (row.look.outline > 0) {
      if (row.vertical) {
        line->SetWidth(row.across + 2);
      } else {
        line->SetHeight(row.across + 2);
      }
      std::vector<COLORREF> wider = row.pixels;
      wider.insert(wider.begin() + row.look.outline, {red, red});
      EXPECT_EQ(PixelsAcross(*line, row.across + 2), wider);
    }
  }
  // A line made after its look starts at its opacity.
  std::unique_ptr<TLineForm> faint(NewXForm1(nullptr));
  faint->SetLook(LineLook{10, 0, 0, false});
  faint->ShowAndRaise();
  BYTE alpha = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(faint->WindowHandle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 26);
}

// The colours of the pixels down a shown vertical line's first column, at the rows given.
std::vector<COLORREF> PixelsDown(TLineForm& line, std::initializer_list<int> rows) {
  HWND window = line.WindowHandle();
  ::UpdateWindow(window);
  HDC dc = ::GetDC(window);
  std::vector<COLORREF> pixels;
  for (int row : rows) pixels.push_back(::GetPixel(dc, 0, row));
  ::ReleaseDC(window, dc);
  return pixels;
}

COLORREF LayeredKey(TLineForm& line, DWORD& flags) {
  COLORREF key = CLR_INVALID;
  flags = 0;
  ::GetLayeredWindowAttributes(line.WindowHandle(), &key, nullptr, &flags);
  return key;
}

TEST(LineWindow, TheGapsKeyIsAColourNeitherTheCoreNorTheOutlineUses) {
  const COLORREF first = RGB(1, 0, 1), second = RGB(2, 0, 2), third = RGB(3, 0, 3);
  struct Row {
    const char* name;
    COLORREF core, outline, key;
  } rows[] = {
      {"neither takes the first", RGB(255, 0, 0), RGB(255, 255, 255), first},
      {"the core took the first", first, RGB(255, 255, 255), second},
      {"the outline took the first", RGB(255, 0, 0), first, second},
      {"both took the first two", first, second, third},
      {"both took them the other way round", second, first, third},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GapKeyFor(row.core, row.outline), row.key);
  }
}

TEST(LineWindow, ASplitLineKeysOutItsGapAndPaintsOnlyWhereTheGapLeftAndWent) {
  const COLORREF red = RGB(255, 0, 0);
  std::unique_ptr<TLineForm> line(NewXForm1(nullptr));
  line->MoveResize(100, 0, 1, 600);
  line->ShowAndRaise();
  line->SetLook(LineLook{60, 0, 0x00FFFFFF, true});
  DWORD flags = 0;
  const COLORREF key = LayeredKey(*line, flags);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA | LWA_COLORKEY));
  EXPECT_EQ(key, GapKeyFor(red, RGB(255, 255, 255)));
  {
    TFormMoves moves;
    line->Place(moves, ScreenRect{101, 0, 102, 270}, ScreenRect{101, 331, 102, 600});
  }
  // One window over both pieces, the gap between them in the key.
  EXPECT_EQ(line->Top() + line->Height(), 600);
  EXPECT_EQ(line->Top(), 0);
  const std::vector<COLORREF> split = PixelsDown(*line, {269, 270, 330, 331});
  // Wine: a window's DC reads back its own surface here; CLR_INVALID would mean it cannot.
  if (split[0] == CLR_INVALID) GTEST_SKIP() << "pixels of a window cannot be read back";
  EXPECT_EQ(split, (std::vector<COLORREF>{red, key, key, red}));

  struct Row {
    const char* name;
    ScreenRect piece, beyond;
    RECT repainted;  // empty: nothing
    std::vector<COLORREF> pixels;  // at rows 269, 270, 290, 350 after the paint
  } rows[] = {
      {"the line moves, its gap with it: nothing is painted", {102, 10, 103, 280}, {102, 341, 103, 610}, {},
       {red, key, key, red}},
      {"the gap moves within the line: only where it left and where it went", {102, 0, 103, 290},
       {102, 351, 103, 600}, {0, 270, 1, 351}, {red, red, key, key}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      TFormMoves moves;
      line->Place(moves, row.piece, row.beyond);
    }
    RECT repainted{};
    ::GetUpdateRect(line->WindowHandle(), &repainted, FALSE);
    EXPECT_TRUE(::EqualRect(&repainted, &row.repainted))
        << repainted.left << "," << repainted.top << "," << repainted.right << "," << repainted.bottom;
    EXPECT_EQ(PixelsDown(*line, {269, 270, 290, 350}), row.pixels);
  }

  // A core that takes the key's colour makes the line choose another.
  line->SetColor(static_cast<TColor>(key));
  EXPECT_NE(LayeredKey(*line, flags), key);
  // No gap any more: nothing is keyed out, and the whole line is painted in its colour.
  line->SetColor(static_cast<TColor>(red));
  line->SetLook(LineLook{60, 0, 0x00FFFFFF, false});
  {
    TFormMoves moves;
    line->Place(moves, ScreenRect{102, 0, 103, 600}, ScreenRect{});
  }
  LayeredKey(*line, flags);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
  EXPECT_EQ(PixelsDown(*line, {269, 270, 290, 350}), (std::vector<COLORREF>(4, red)));
}

TEST(LineWindow, FillsWithItsColourAndASystemColourWithItsCurrentValue) {
  MainFormFixture app;
  app.Construct();
  HWND window = XForm1->WindowHandle();
  struct Row {
    const char* name;
    TColor color;
    COLORREF pixel;
  } rows[] = {
      {"green", 0x0000FF00, RGB(0, 255, 0)},
      {"clBtnFace", clBtnFace, ::GetSysColor(COLOR_BTNFACE)},
      {"clWindowText", clWindowText, ::GetSysColor(COLOR_WINDOWTEXT)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    XForm1->SetColor(row.color);
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    COLORREF pixel = ::GetPixel(dc, 0, 10);
    ::ReleaseDC(window, dc);
    // Wine: a window's DC reads back its own surface here; CLR_INVALID would mean it cannot.
    if (pixel == CLR_INVALID) GTEST_SKIP() << "pixels of a window cannot be read back";
    EXPECT_EQ(pixel, row.pixel);
  }
}

}  // namespace
}  // namespace lumek::test
