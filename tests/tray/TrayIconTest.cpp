/*
 * Tests TTrayIcon by sending it shell callback messages, window messages and property changes,
 * then comparing the lines a CallRecorder logs with the lines each row expects. SetUp swaps the
 * Platform hooks for fakes: a fixed pointer, a chosen key state, and logged foreground and
 * ShowWindow calls. Tests then swap the shell hook per case. The globals pressedKey and
 * shellDownRequests steer those fakes between rows. MakeTray and ReadTray name the tray's hidden
 * window "notify" so expected lines can use that name. Each check clears the recorder first, so
 * only the calls made by the step under test are compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/Menus.h"
#include "framework/Platform.h"
#include "tests/support/Recorder.h"
#include "tests/tray/TrayTestForm.h"
#include "tray/TrayIcon.h"

namespace lumek::test {
namespace {

// The point FixedPointer reports. Every mouse event is expected here, even when a version-4
// notification carries a different anchor in wParam.
constexpr POINT kPointer{1234, 567};

// The switch covers the three buttons; any other value logs "?", so it fails the comparison
// visibly instead of passing by chance.
const char* ButtonName(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft:
      return "left";
    case TMouseButton::mbRight:
      return "right";
    case TMouseButton::mbMiddle:
      return "middle";
  }
  return "?";
}

// Flags always appear in the order shift, alt, ctrl, dbl, so expected lines are fixed text. No
// flags gives "[ ]"; Alt with a double-click gives "[ alt dbl ]".
std::string ShiftText(TShiftState shift) {
  std::string text = "[";
  if (shift.Contains(TShiftState::ssShift)) text += " shift";
  if (shift.Contains(TShiftState::ssAlt)) text += " alt";
  if (shift.Contains(TShiftState::ssCtrl)) text += " ctrl";
  if (shift.Contains(TShiftState::ssDouble)) text += " dbl";
  return text + " ]";
}

// The leading space lets the result be appended straight to an event name: At(-20, -4) gives "
// @-20,-4".
std::string At(int x, int y) { return " @" + std::to_string(x) + "," + std::to_string(y); }

// Every event of the icon becomes one line in the recorder's log.
void RecordEvents(TTrayIcon& tray) {
  // Only this handler also checks the sender. It captures the tray by reference, so the tray must
  // outlive any notification sent to it.
  tray.OnMouseDown = [&tray](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, &tray);
    CallRecorder::Record(std::string("OnMouseDown ") + ButtonName(button) + " " + ShiftText(shift) + At(x, y));
  };
  tray.OnMouseUp = [](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    CallRecorder::Record(std::string("OnMouseUp ") + ButtonName(button) + " " + ShiftText(shift) + At(x, y));
  };
  tray.OnMouseMove = [](TObject*, TShiftState shift, int x, int y) {
    CallRecorder::Record("OnMouseMove " + ShiftText(shift) + At(x, y));
  };
  tray.OnClick = [](TObject*) { CallRecorder::Record("OnClick"); };
  tray.OnDblClick = [](TObject*) { CallRecorder::Record("OnDblClick"); };
  tray.OnPopUp = [](TObject*) { CallRecorder::Record("OnPopUp"); };
  tray.OnKeySelect = [](TObject*, int x, int y) { CallRecorder::Record("OnKeySelect" + At(x, y)); };
  tray.OnContextMenu = [](TObject*, int x, int y) { CallRecorder::Record("OnContextMenu" + At(x, y)); };
}

// The one key KeyStateOfPressedKey reports as down, using GetKeyState's high "down" bit 0x8000.
// SetUp resets it so one row's key does not leak into the next test.
int pressedKey = 0;
SHORT KeyStateOfPressedKey(int key) { return key == pressedKey ? static_cast<SHORT>(0x8000) : 0; }
// Always succeeds, so the component never sees a failed pointer read.
BOOL FixedPointer(POINT* point) {
  *point = kPointer;
  return TRUE;
}
// Logs the recorder's name for the window instead of changing the foreground. This needs a
// recorder to be active.
BOOL RecordForeground(HWND window) {
  CallRecorder::Record("SetForegroundWindow(" + CallRecorder::Active()->NameOf(window) + ")");
  return TRUE;
}

// Indexed by the request value itself, which works because NIM_ADD through NIM_SETVERSION are 0 to
// 4.
const char* const kRequestNames[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE", "NIM_SETFOCUS", "NIM_SETVERSION"};

// The shell is down for the first `shellDownRequests` requests.
int shellDownRequests = 0;
// The counter drops on every call, success or not, and a call succeeds once it is at or below zero
// before the drop. With 3, calls one to three fail and the fourth succeeds.
BOOL ShellThatComesUpLate(DWORD message, PNOTIFYICONDATAW) {
  bool up = shellDownRequests <= 0;
  --shellDownRequests;
  CallRecorder::Record(std::string(kRequestNames[message]) + (up ? " ok" : " failed"));
  return up ? TRUE : FALSE;
}
// A shell that still holds the icon refuses a second add.
BOOL ShellHoldingTheIcon(DWORD message, PNOTIFYICONDATAW) {
  // Only an add fails; modify, delete, focus and version requests all succeed.
  CallRecorder::Record(std::string(kRequestNames[message]) + (message == NIM_ADD ? " failed" : " ok"));
  return message == NIM_ADD ? FALSE : TRUE;
}

// Wine: with no window manager on the test display, hiding a captioned
// window waits for a withdrawn state that never comes (about a second per
// hide), so the application window's ShowWindow calls are only recorded.
BOOL ShowWindowSparingTheApplicationWindow(HWND window, int command) {
  // Every ShowWindow is logged, and only the application window's call is left undone; other
  // windows really change.
  CallRecorder::Record("ShowWindow(" + CallRecorder::Active()->NameOf(window) + ", " + std::to_string(command) + ")");
  if (window == Application->Handle()) return TRUE;
  return RealPlatform().ShowWindow(window, command);
}

// The calls that start with one of `prefixes`, in order.
std::vector<std::string> CallsOf(const CallRecorder& recorder, std::initializer_list<const char*> prefixes) {
  // rfind(prefix, 0) == 0 is a starts-with test. The break keeps a call that matches two prefixes
  // from being added twice.
  std::vector<std::string> result;
  for (const std::string& call : recorder.Calls()) {
    for (const char* prefix : prefixes) {
      if (call.rfind(prefix, 0) == 0) {
        result.push_back(call);
        break;
      }
    }
  }
  return result;
}

// The whole current record, with its 128-unit tip and the balloon icon last.
// A shorter, older record would make the shell fall back to the old
// notifications and cut the tip at 63 units.
struct RecordSize {
  // A label for the row only; nothing reads it.
  const char* build;
  // Matched against sizeof(void*) to pick the row for the running build.
  size_t pointerSize;
  // The record size as text, exactly as the recorder writes it into a Shell_NotifyIconW line.
  const char* bytes;
};
constexpr RecordSize kRecordSizes[] = {
    {"the shipped 32-bit program", 4, "956"},
    // The bench's, where the kernel refuses 32-bit programs.
    {"the 64-bit test build", 8, "976"},
};
// With no matching row this returns a text that matches no recorded call, so every ShellCall
// comparison fails rather than passing silently.
std::string RecordSizeOfThisBuild() {
  for (const RecordSize& row : kRecordSizes) {
    if (row.pointerSize == sizeof(void*)) return row.bytes;
  }
  return "no row for this build";
}

// Flags 0x87: message, icon, tip and the standard tooltip.
std::string ShellCall(const char* request, const std::string& tip) {
  // Builds the expected recorder line for one request. Only the request name and the tip vary; the
  // size follows the build, and the fields between are the same for every record of an icon made
  // here.
  return std::string("Shell_NotifyIconW(") + request + ", " + RecordSizeOfThisBuild() + ", notify, 0, 0x87, 0x465, \"" +
         tip + "\")";
}
std::string SetVersionCall(const std::string& tip) {
  std::string call = ShellCall("NIM_SETVERSION", tip);
  // size() - 1 is the closing ")", so the version goes just inside it: ..."Lumek", version 4).
  return call.insert(call.size() - 1, ", version 4");
}

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The classes must be registered before MakeTray or ReadTray create any tray or menu windows.
    RegisterTrayClasses();
    RegisterMenuClasses();
    // Saved because activating an icon clears ShowMainForm, and later tests expect the starting
    // value back.
    savedShowMainForm_ = Application->ShowMainForm;
    recorder_.Shell().Windows();
    Platform().GetCursorPos = FixedPointer;
    Platform().GetKeyState = KeyStateOfPressedKey;
    Platform().SetForegroundWindow = RecordForeground;
    Platform().ShowWindow = ShowWindowSparingTheApplicationWindow;
    // As on Windows, where the menu is asked to keep to the work area.
    Platform().WineVersion = [] { return static_cast<const char*>(nullptr); };
    pressedKey = 0;
    // Names the application window so expected lines can read ShowWindow(app, 0).
    recorder_.Name(Application->Handle(), "app");
  }
  void TearDown() override {
    Application->ShowMainForm = savedShowMainForm_;
    // The fake only logs the application window's ShowWindow calls, so the real hide is done here
    // to leave the window as the next test expects.
    RealPlatform().ShowWindow(Application->Handle(), SW_HIDE);
  }

  // A tray icon made in code on `form_`, its window named for the recorder.
  TTrayIcon* MakeTray() {
    auto* tray = new TTrayIcon(&form_);
    // Naming comes before Clear. Clear then drops whatever construction logged, so a new tray
    // starts with an empty log. Such a tray is Active but not hooked.
    recorder_.Name(tray->NotifyWindow(), "notify");
    recorder_.Clear();
    return tray;
  }
  TTrayIcon* ReadTray(TTrayTestForm& form, const std::string& trayProperties, const std::string& more = "") {
    // Each property line must carry its own four-space indent and newline. `more` adds sibling
    // objects after the tray, inside the form.
    form.Read("object TestForm: TTrayTestForm\n  object TrayIcon1: TTrayIcon\n" + trayProperties + "  end\n" + more +
              "end\n");
    auto* tray = dynamic_cast<TTrayIcon*>(form.FindComponent("TrayIcon1"));
    // Null when the stored text made no TrayIcon1; callers assert on it before use.
    if (tray) recorder_.Name(tray->NotifyWindow(), "notify");
    return tray;
  }
  static void Notify(TTrayIcon& tray, UINT mouseMessage) {
    // The older notification style: wParam is 0 and lParam holds the mouse message. The window
    // must answer 0.
    EXPECT_EQ(::SendMessageA(tray.NotifyWindow(), kTrayCallbackMessage, 0, mouseMessage), 0);
  }
  // A notification as the version-4 shell sends it.
  static void NotifyAt(TTrayIcon& tray, UINT event, UINT iconId, int anchorX, int anchorY) {
    // Casting to WORD keeps the low 16 bits, so -20 travels as 0xFFEC. The row that expects
    // @-20,-4 shows that the component reads the anchor back as signed.
    EXPECT_EQ(::SendMessageA(tray.NotifyWindow(), kTrayCallbackMessage,
                             MAKEWPARAM(static_cast<WORD>(anchorX), static_cast<WORD>(anchorY)),
                             MAKELPARAM(event, iconId)),
              0);
  }

  CallRecorder recorder_;
  TTrayTestForm form_{nullptr};
  bool savedShowMainForm_ = true;
};

TEST_F(TrayIconTest, MouseNotificationsRaiseTheirEventsInOrder) {
  const std::string left = "left [ ]" + At(kPointer.x, kPointer.y);
  const std::string leftDouble = "left [ dbl ]" + At(kPointer.x, kPointer.y);
  struct Row {
    const char* name;
    std::vector<UINT> notifications;
    std::vector<std::string> events;
  };
  // Each press raises OnMouseDown and then OnClick before its release. A double-click message
  // raises OnDblClick, then a press marked dbl; the release after it is unmarked. A message value
  // of 0 is in the last row too.
  const Row rows[] = {
      {"double-click as the shell reports it",
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
       {"OnMouseDown " + left, "OnClick", "OnMouseUp " + left, "OnDblClick", "OnMouseDown " + leftDouble, "OnClick",
        "OnMouseUp " + left}},
      {"right double-click", {WM_RBUTTONDBLCLK, WM_RBUTTONUP},
       {"OnDblClick", "OnMouseDown right [ dbl ]" + At(kPointer.x, kPointer.y), "OnClick",
        "OnMouseUp right [ ]" + At(kPointer.x, kPointer.y)}},
      {"middle click", {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
       {"OnMouseDown middle [ ]" + At(kPointer.x, kPointer.y), "OnClick",
        "OnMouseUp middle [ ]" + At(kPointer.x, kPointer.y), "OnDblClick",
        "OnMouseDown middle [ dbl ]" + At(kPointer.x, kPointer.y)}},
      {"move", {WM_MOUSEMOVE}, {"OnMouseMove [ ]" + At(kPointer.x, kPointer.y)}},
      {"other mouse messages raise nothing", {WM_MOUSEWHEEL, WM_XBUTTONDOWN, 0}, {}},
  };
  TTrayIcon* tray = MakeTray();
  RecordEvents(*tray);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    recorder_.Clear();
    for (UINT notification : row.notifications) Notify(*tray, notification);
    EXPECT_EQ(recorder_.Calls(), row.events) << ShowSequences(recorder_.Calls(), row.events);
  }
  // After the rows, LastCursorPos still holds the point read for the last notification.
  EXPECT_EQ(tray->LastCursorPos().x, kPointer.x);
  EXPECT_EQ(tray->LastCursorPos().y, kPointer.y);
}

// Under version 4 the event is the low word of lParam, the icon's identifier
// the high word, and wParam the anchor: the icon for the keyboard, the click
// for the mouse. Wine: its tray never sends NIN_KEYSELECT, so only these
// rows reach the keyboard path.
TEST_F(TrayIconTest, VersionFourNotificationsRaiseTheirEventsAtTheAnchor) {
  const std::string pointer = At(kPointer.x, kPointer.y);
  struct Row {
    const char* name;
    UINT event;
    UINT iconId;
    int anchorX, anchorY;
    std::vector<std::string> events;
  };
  // The tray's own identifier is 0, so the last row's identifier 1 must raise nothing. NIN_SELECT
  // alone raises no event either.
  const Row rows[] = {
      {"Enter or Space on the icon", NIN_KEYSELECT, 0, 300, 700, {"OnKeySelect @300,700"}},
      {"the context menu", WM_CONTEXTMENU, 0, 1910, 1060, {"OnContextMenu @1910,1060"}},
      {"an anchor on a monitor left of and above the primary one", WM_CONTEXTMENU, 0, -20, -4,
       {"OnContextMenu @-20,-4"}},
      {"select after a left release raises nothing", NIN_SELECT, 0, 300, 700, {}},
      {"a press keeps reporting the pointer", WM_LBUTTONDOWN, 0, 300, 700, {"OnMouseDown left [ ]" + pointer}},
      {"a double-click keeps its member", WM_LBUTTONDBLCLK, 0, 300, 700,
       {"OnDblClick", "OnMouseDown left [ dbl ]" + pointer}},
      {"another icon's notification is not this icon's", NIN_KEYSELECT, 1, 300, 700, {}},
  };
  TTrayIcon* tray = MakeTray();
  RecordEvents(*tray);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    recorder_.Clear();
    NotifyAt(*tray, row.event, row.iconId, row.anchorX, row.anchorY);
    EXPECT_EQ(recorder_.Calls(), row.events) << ShowSequences(recorder_.Calls(), row.events);
  }
}

TEST_F(TrayIconTest, StoredFormBindsTheAnchorEventsByName) {
  TTrayTestForm form(nullptr);
  std::vector<std::string> seen;
  const std::vector<PublishedMethod> methods = {
      {"TrayIcon1KeySelect", TAnchorEvent([&seen](TObject*, int x, int y) { seen.push_back("key" + At(x, y)); })},
      {"TrayIcon1ContextMenu", TAnchorEvent([&seen](TObject*, int x, int y) { seen.push_back("menu" + At(x, y)); })},
  };
  // Active = False keeps the reading from adding an icon; notifications still reach the tray's
  // window.
  form.Read("object TestForm: TTrayTestForm\n  object TrayIcon1: TTrayIcon\n    Active = False\n"
            "    OnKeySelect = TrayIcon1KeySelect\n    OnContextMenu = TrayIcon1ContextMenu\n  end\nend\n",
            methods);
  auto* tray = dynamic_cast<TTrayIcon*>(form.FindComponent("TrayIcon1"));
  ASSERT_NE(tray, nullptr);
  NotifyAt(*tray, NIN_KEYSELECT, 0, 5, 6);
  NotifyAt(*tray, WM_CONTEXTMENU, 0, 7, 8);
  EXPECT_EQ(seen, (std::vector<std::string>{"key @5,6", "menu @7,8"}));

  TTrayTestForm wrong(nullptr);
  // A TNotifyEvent under a name bound to OnKeySelect has the wrong shape, so reading must throw.
  const std::vector<PublishedMethod> notify = {{"TrayIcon1KeySelect", TNotifyEvent([](TObject*) {})}};
  EXPECT_THROW(wrong.Read("object TestForm: TTrayTestForm\n  object TrayIcon1: TTrayIcon\n    Active = False\n"
                          "    OnKeySelect = TrayIcon1KeySelect\n  end\nend\n",
                          notify),
               EStoredFormError)
      << "a handler without the anchor is refused";
}

// Wine: its tray answers NIM_SETFOCUS with FALSE.
TEST_F(TrayIconTest, FocusGoesBackToTheNotificationAreaWithTheIconsRecord) {
  TTrayIcon* tray = MakeTray();
  tray->SetHint(L"Lumek");
  recorder_.Clear();
  // The focus request carries the whole icon record, tip included, like any other request.
  EXPECT_TRUE(tray->ReturnFocusToTray()) << "the recorder's shell answers yes";
  EXPECT_EQ(recorder_.Calls(), std::vector<std::string>{ShellCall("NIM_SETFOCUS", "Lumek")});
}

TEST_F(TrayIconTest, OnlyAltJoinsTheShiftState) {
  struct Row {
    const char* name;
    int key;
    UINT notification;
    std::string event;
  };
  const std::string at = At(kPointer.x, kPointer.y);
  const Row rows[] = {
      {"no key", 0, WM_LBUTTONDOWN, "OnMouseDown left [ ]" + at},
      {"Alt", VK_MENU, WM_LBUTTONDOWN, "OnMouseDown left [ alt ]" + at},
      {"Alt with a double-click", VK_MENU, WM_LBUTTONDBLCLK, "OnMouseDown left [ alt dbl ]" + at},
      {"Alt while moving", VK_MENU, WM_MOUSEMOVE, "OnMouseMove [ alt ]" + at},
      {"Shift", VK_SHIFT, WM_LBUTTONDOWN, "OnMouseDown left [ ]" + at},
      {"Ctrl", VK_CONTROL, WM_LBUTTONDOWN, "OnMouseDown left [ ]" + at},
  };
  TTrayIcon* tray = MakeTray();
  RecordEvents(*tray);
  // Cleared so the double-click row logs just the one OnMouseDown line that the row's
  // single-element check expects.
  tray->OnDblClick = nullptr;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pressedKey = row.key;
    recorder_.Clear();
    Notify(*tray, row.notification);
    EXPECT_EQ(recorder_.Calls(), std::vector<std::string>{row.event});
  }
}

TEST_F(TrayIconTest, ShellRecordCarriesAtMost127UnitsOfTheHintAndNeverHalfACharacter) {
  struct Row {
    const char* name;
    size_t length;
    std::wstring tail;  // after `length` letters
    size_t shown;
  };
  // Units count UTF-16 code units: 127 fit with the terminator. Japanese: 124 + 4 = 128, cut to
  // 127. The emoji needs two units: after 126 letters it would end at unit 128, so the pair is
  // dropped whole and 126 remain; after 125 it ends at 127 and fits.
  const Row rows[] = {{"empty", 0, L"", 0},
                      {"127", 127, L"", 127},
                      {"128", 128, L"", 127},
                      {"200", 200, L"", 127},
                      {"Japanese", 124, L"\u5FC3\u97F3\u3067\u3059", 127},
                      {"a surrogate pair that would end at unit 128 stays out whole", 126, L"\U0001F600", 126},
                      {"a surrogate pair that fits", 125, L"\U0001F600", 127}};
  TTrayIcon* tray = MakeTray();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::wstring hint;
    // Letters cycle a to z, so long hints stay plain ASCII.
    for (size_t i = 0; i < row.length; ++i) hint += static_cast<wchar_t>(L'a' + i % 26);
    hint += row.tail;
    // Setting a different hint first makes the next SetHint a real change, even for the empty row.
    tray->SetHint(hint + L"x");  // a change, so the empty row is one too
    recorder_.Clear();
    tray->SetHint(hint);
    // The expected tip is the UTF-8 form of the first `shown` units, the same cut the component
    // must make.
    std::vector<std::string> expected{ShellCall("NIM_MODIFY", WideToUtf8(hint.substr(0, row.shown)))};
    EXPECT_EQ(recorder_.Calls(), expected) << ShowSequences(recorder_.Calls(), expected);
    // Builds the record directly to check that the terminator sits right after the kept units.
    NOTIFYICONDATAW record = TrayIconRecord(tray->NotifyWindow(), nullptr, hint);
    EXPECT_EQ(record.szTip[row.shown], L'\0');
  }
  recorder_.Clear();
  tray->SetHint(tray->Hint());
  EXPECT_TRUE(recorder_.Calls().empty()) << "an unchanged hint sends nothing";
}

TEST_F(TrayIconTest, StoredIconWithoutActiveIsAddedWhenLoadingEnds) {
  TTrayTestForm form(nullptr);
  recorder_.Clear();
  TTrayIcon* tray = ReadTray(form,
                             "    Icon = @TRAYICON\n    Hint = 'Lumek'\n    ShowMinimizedIcon = True\n"
                             "    PopupMenu = PopupMenu1\n",
                             "  object PopupMenu1: TPopupMenu\n  end\n");
  ASSERT_NE(tray, nullptr);
  // Reading sends two modifies while the icon is not yet added, the second with the hint. Only at
  // the end of loading does it hide the application window, add the icon and ask for version 4.
  std::vector<std::string> expected{ShellCall("NIM_MODIFY", ""), ShellCall("NIM_MODIFY", "Lumek"),
                                    "ShowWindow(app, 0)", ShellCall("NIM_ADD", "Lumek"), SetVersionCall("Lumek")};
  // The tray window got its name only after the reading that made it.
  std::vector<std::string> actual = CallsOf(recorder_, {"Shell_", "ShowWindow(app"});
  // Calls made before the window was named show its handle as hex; this rewrites that text to
  // "notify" so the lines compare.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(tray->NotifyWindow())));
  for (std::string& call : actual) {
    size_t at = call.find(hex);
    if (at != std::string::npos) call.replace(at, std::strlen(hex), "notify");
  }
  EXPECT_EQ(actual, expected) << ShowSequences(actual, expected);
  EXPECT_TRUE(tray->Active());
  EXPECT_TRUE(tray->Hooked());
  EXPECT_FALSE(Application->ShowMainForm);
  EXPECT_TRUE(tray->ShowMinimizedIcon);
  // The menu appears after the icon in the stored text and is still resolved.
  EXPECT_EQ(tray->PopupMenu(), form.FindComponent("PopupMenu1")) << "a menu read after the icon";

  HICON icon = tray->Icon()->Handle();
  ASSERT_NE(icon, nullptr) << "icon from the stored .ico bytes";
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(icon, &info));
  BITMAP colour{};
  ::GetObjectA(info.hbmColor, sizeof colour, &colour);
  // A width check on the icon built from the stored bytes.
  EXPECT_EQ(colour.bmWidth, 32);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
}

TEST_F(TrayIconTest, StoredActiveFalseAddsNothingAndLeavesTheApplicationWindow) {
  TTrayTestForm form(nullptr);
  recorder_.Clear();
  TTrayIcon* tray = ReadTray(form, "    Active = False\n");
  ASSERT_NE(tray, nullptr);
  EXPECT_TRUE(recorder_.CallsStartingWith("Shell_").empty()) << ShowSequences(recorder_.Calls(), {});
  EXPECT_TRUE(recorder_.CallsStartingWith("ShowWindow(app").empty());
  EXPECT_TRUE(Application->ShowMainForm);
  EXPECT_FALSE(tray->Active());
  // Reading hooks the owner form even when no icon is added.
  EXPECT_TRUE(tray->Hooked()) << "the owner is hooked all the same";
}

TEST_F(TrayIconTest, IconMadeInCodeIsAddedOnlyAfterFalseThenTrue) {
  TTrayIcon* tray = MakeTray();
  EXPECT_TRUE(tray->Active());
  EXPECT_FALSE(tray->Hooked());
  // Already true, so nothing is sent: a tray made in code is added only by going false, then true.
  tray->SetActive(true);
  EXPECT_TRUE(recorder_.Calls().empty()) << ShowSequences(recorder_.Calls(), {});

  tray->SetActive(false);
  // Deactivating shows the application window (1) before the delete request.
  std::vector<std::string> expected{"ShowWindow(app, 1)", ShellCall("NIM_DELETE", "")};
  EXPECT_EQ(CallsOf(recorder_, {"Shell_", "ShowWindow"}), expected) << ShowSequences(recorder_.Calls(), expected);
  EXPECT_TRUE(Application->ShowMainForm);
  EXPECT_FALSE(tray->Enabled());

  recorder_.Clear();
  tray->SetActive(true);
  // Reactivating hides the application window (0) before adding, then asks for version 4.
  expected = {"ShowWindow(app, 0)", ShellCall("NIM_ADD", ""), SetVersionCall("")};
  EXPECT_EQ(CallsOf(recorder_, {"Shell_", "ShowWindow"}), expected) << ShowSequences(recorder_.Calls(), expected);
  EXPECT_FALSE(Application->ShowMainForm);
  EXPECT_TRUE(tray->Hooked()) << "activating enables and so hooks the owner";
}

TEST_F(TrayIconTest, RightPressOpensTheOwnMenuOnlyWhenOneIsSet) {
  recorder_.Menus();
  TTrayIcon* tray = MakeTray();
  RecordEvents(*tray);
  const std::string down = "OnMouseDown right [ ]" + At(kPointer.x, kPointer.y);
  {
    SCOPED_TRACE("no menu");
    recorder_.Clear();
    Notify(*tray, WM_RBUTTONDOWN);
    EXPECT_EQ(recorder_.Calls(), std::vector<std::string>{down});
  }
  auto* menu = new TPopupMenu(&form_);
  // Named so the foreground and track lines can use "popuplist".
  recorder_.Name(PopupList().Window(), "popuplist");
  auto* item = new TMenuItem(&form_);
  item->SetCaption(L"Item");
  menu->Items()->Add(item);
  tray->SetPopUpMenu(menu);
  {
    SCOPED_TRACE("with a menu");
    recorder_.Clear();
    Notify(*tray, WM_RBUTTONDOWN);
    // Other recorded calls of the menu machinery are filtered out; only events, the foreground
    // call and the track call are compared.
    std::vector<std::string> actual = CallsOf(recorder_, {"On", "SetForeground", "TrackPopupMenu"});
    char track[64];
    // The flags come from the menu's own settings plus TPM_WORKAREA, which is expected because the
    // WineVersion hook in SetUp returns null. The position is the pointer, not an anchor.
    std::snprintf(track, sizeof track, "TrackPopupMenu(0x%x, %ld, %ld, popuplist)",
                  PopupMenuFlags(menu->Alignment, menu->RightToLeft, menu->TrackButton, menu->MenuAnimation) |
                      static_cast<UINT>(TPM_WORKAREA),
                  kPointer.x, kPointer.y);
    std::vector<std::string> expected{down, "OnPopUp", "SetForegroundWindow(popuplist)", track};
    EXPECT_EQ(actual, expected) << ShowSequences(actual, expected);
    // Opening the menu records the tray as its popup component.
    EXPECT_EQ(menu->PopupComponent(), tray);
  }
  {
    SCOPED_TRACE("no other button or release opens it");
    recorder_.Clear();
    for (UINT m : {WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_LBUTTONDOWN, WM_MBUTTONDOWN}) Notify(*tray, m);
    EXPECT_TRUE(recorder_.CallsStartingWith("TrackPopupMenu").empty());
    EXPECT_TRUE(recorder_.CallsStartingWith("OnPopUp").empty());
  }
  {
    SCOPED_TRACE("menu freed");
    delete menu;
    // Freeing the menu must clear the tray's reference, so the next right press only raises its
    // event.
    EXPECT_EQ(tray->PopupMenu(), nullptr);
    recorder_.Clear();
    Notify(*tray, WM_RBUTTONDOWN);
    EXPECT_EQ(recorder_.Calls(), std::vector<std::string>{down});
  }
}

// Wine: the form really minimizes and hides here, and each row waits a few
// seconds in Wine's X11 driver for states no window manager reports.
TEST_F(TrayIconTest, OwnerSystemCommandsHideTheFormIntoTheTray) {
  struct Row {
    const char* name;
    std::string trayProperties;
    WPARAM command;
    bool formVisibleAfter;
    bool closeEventRuns;
  };
  // NoClose hides the form only while the icon is active; inactive, it is a real close. With
  // ShowMinimizedIcon a minimize leaves the form visible.
  const Row rows[] = {
      {"minimize, inactive icon", "    Active = False\n", SC_MINIMIZE, false, false},
      {"minimize, minimized icon shown", "    Active = False\n    ShowMinimizedIcon = True\n", SC_MINIMIZE, true,
       false},
      {"close with NoClose while active", "    NoClose = True\n", SC_CLOSE, false, false},
      {"close with NoClose while inactive: a real close", "    NoClose = True\n    Active = False\n", SC_CLOSE, false,
       true},
      {"close without NoClose: a real close", "", SC_CLOSE, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TTrayTestForm form(nullptr);
    bool closed = false;
    form.OnClose = [&closed](TObject*, TCloseAction&) { closed = true; };
    TTrayIcon* tray = ReadTray(form, row.trayProperties);
    ASSERT_NE(tray, nullptr);
    form.SetVisible(true);
    recorder_.Clear();
    ASSERT_TRUE(::IsWindowVisible(form.WindowHandle()));
    ::SendMessageA(form.WindowHandle(), WM_SYSCOMMAND, row.command, 0);
    EXPECT_EQ(::IsWindowVisible(form.WindowHandle()) != FALSE, row.formVisibleAfter);
    EXPECT_EQ(form.Visible(), row.formVisibleAfter);
    EXPECT_EQ(closed, row.closeEventRuns);
    // The application window is hidden only when the form went into the tray: hidden, but not
    // closed.
    const bool hidesApplicationWindow = !row.formVisibleAfter && !row.closeEventRuns;
    EXPECT_EQ(!recorder_.CallsStartingWith("ShowWindow(app, 0)").empty(), hidesApplicationWindow);
    if (row.command == SC_MINIMIZE) {
      EXPECT_TRUE(::IsIconic(form.WindowHandle())) << "the form minimized first";
    }
    // Hidden again before the form leaves scope at the end of the row.
    form.SetVisible(false);
  }
}

TEST_F(TrayIconTest, DestroyingRemovesTheIconLast) {
  TTrayIcon* tray = MakeTray();
  tray->SetHint(L"still here");
  HWND notify = tray->NotifyWindow();
  recorder_.Clear();
  delete tray;
  ASSERT_FALSE(recorder_.Calls().empty());
  // The last request is the delete, and its record carries an empty tip even though a hint was
  // set.
  EXPECT_EQ(recorder_.Calls().back(), ShellCall("NIM_DELETE", "")) << "even though Active was never cleared";
  EXPECT_FALSE(::IsWindow(notify));
}

TEST_F(TrayIconTest, RestartedShellGetsTheIconAgain) {
  const UINT taskbarCreated = ::RegisterWindowMessageA("TaskbarCreated");
  TTrayIcon* tray = MakeTray();
  tray->SetActive(false);
  {
    SCOPED_TRACE("inactive: nothing to re-add");
    recorder_.Clear();
    ::SendMessageA(tray->NotifyWindow(), taskbarCreated, 0, 0);
    EXPECT_TRUE(recorder_.CallsStartingWith("Shell_").empty());
  }
  tray->SetActive(true);
  {
    SCOPED_TRACE("broadcast");
    recorder_.Clear();
    ::PostMessageA(HWND_BROADCAST, taskbarCreated, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !recorder_.CallsStartingWith("Shell_").empty(); }, 5000));
    std::vector<std::string> expected{ShellCall("NIM_ADD", ""), SetVersionCall("")};
    EXPECT_EQ(recorder_.CallsStartingWith("Shell_"), expected) << ShowSequences(recorder_.CallsStartingWith("Shell_"), expected);
  }
  {
    SCOPED_TRACE("a shell that still holds the icon gets it updated");
    Platform().Shell_NotifyIconW = ShellHoldingTheIcon;
    recorder_.Clear();
    ::SendMessageA(tray->NotifyWindow(), taskbarCreated, 0, 0);
    // When the add is refused, the icon is modified instead and the version is still set, so
    // nothing is left waiting.
    std::vector<std::string> expected{"NIM_ADD failed", "NIM_MODIFY ok", "NIM_SETVERSION ok"};
    EXPECT_EQ(recorder_.Calls(), expected) << ShowSequences(recorder_.Calls(), expected);
    EXPECT_FALSE(tray->WaitingForShell());
  }
}

TEST_F(TrayIconTest, FailedFirstAddIsRetriedUntilTheShellAnswers) {
  TTrayIcon* tray = MakeTray();
  tray->SetActive(false);
  Platform().Shell_NotifyIconW = ShellThatComesUpLate;
  // Calls one to three fail: the first add, then one retry that tries an add and then a modify.
  // The next add succeeds.
  shellDownRequests = 3;  // the first add and one retry (add, then modify) fail
  recorder_.Clear();
  tray->SetActive(true);
  EXPECT_TRUE(tray->WaitingForShell());
  // The retries run from the message loop, so the check pumps for up to 10 seconds until one
  // succeeds.
  EXPECT_TRUE(PumpUntil([&] { return !tray->WaitingForShell(); }, 10000));
  std::vector<std::string> expected{"NIM_ADD failed", "NIM_ADD failed", "NIM_MODIFY failed", "NIM_ADD ok",
                                    "NIM_SETVERSION ok"};
  auto actual = recorder_.CallsStartingWith("NIM_");
  EXPECT_EQ(actual, expected) << ShowSequences(actual, expected);

  {
    SCOPED_TRACE("deactivating stops the retries");
    tray->SetActive(false);
    shellDownRequests = 100;
    tray->SetActive(true);
    ASSERT_TRUE(tray->WaitingForShell());
    tray->SetActive(false);
    EXPECT_FALSE(tray->WaitingForShell());
    recorder_.Clear();
    ::SendMessageA(tray->NotifyWindow(), WM_TIMER, 1, 0);
    EXPECT_TRUE(recorder_.Calls().empty()) << ShowSequences(recorder_.Calls(), {});
  }
}

}  // namespace
}  // namespace lumek::test
