// The tray icon's presses, keys and context menus: the rule, then the form
// carrying it out through the icon's own window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TrayClicks.h"
#include "framework/Menus.h"
#include "tests/app/MainFormFixture.h"
#include "tray/TrayIcon.h"

namespace lumek::test {
namespace {

// Each helper fills a TrayInput in field order: kind, button, double-click flag, point; only
// Double sets the flag, and the keyboard and context-menu kinds still carry mbLeft with no double
// flag.
TrayInput Left(int x, int y) { return {TrayInput::Kind::Press, TMouseButton::mbLeft, false, {x, y}}; }
TrayInput Double(int x, int y) { return {TrayInput::Kind::Press, TMouseButton::mbLeft, true, {x, y}}; }
TrayInput Right(int x, int y) { return {TrayInput::Kind::Press, TMouseButton::mbRight, false, {x, y}}; }
TrayInput Middle(int x, int y) { return {TrayInput::Kind::Press, TMouseButton::mbMiddle, false, {x, y}}; }
TrayInput Key(int x, int y) { return {TrayInput::Kind::KeySelect, TMouseButton::mbLeft, false, {x, y}}; }
TrayInput Context(int x, int y) { return {TrayInput::Kind::ContextMenu, TMouseButton::mbLeft, false, {x, y}}; }
// The empty braces value-initialise the point, so a wait-over input carries no place.
TrayInput WaitOver() { return {TrayInput::Kind::WaitOver, TMouseButton::mbLeft, false, {}}; }

// W starts the wait, s stops it, T toggles the lines, M@x,y opens the menu, F hands the focus back after it.
std::string Letters(const TrayStep& step) {
  // Letters are appended in a fixed order, so a step that stops the wait and also opens the menu
  // always reads "sM@10,20", never "M@10,20s".
  std::string text;
  if (step.startWait) text += "W";
  if (step.stopWait) text += "s";
  if (step.toggleLines) text += "T";
  if (step.openMenu) text += "M@" + std::to_string(step.menuAt.x) + "," + std::to_string(step.menuAt.y);
  if (step.focusBackAfterMenu) text += "F";
  // A step that does nothing becomes "-" rather than an empty string, so it still shows as its own
  // entry in a compared sequence.
  return text.empty() ? "-" : text;
}

// The rule is pure: NextTrayTurn maps a state and one input to a new state and a step, with no
// window or timer involved.
TEST(TrayClickRule, PressesWaitForADoubleClickAndEveryMenuOpensOnce) {
  struct Row {
    const char* name;
    std::vector<TrayInput> inputs;
    std::vector<std::string> steps;
  };
  // Each row gives its inputs in order and one expected step per input; in the double-click row
  // the press starts the wait ("W"), the double stops it and toggles ("sT"), and the late
  // wait-over only stops it ("s") with no menu.
  const Row rows[] = {
      {"a click: the menu at the press once the double-click time passed", {Left(10, 20), WaitOver()},
       {"W", "sM@10,20"}},
      {"a double-click toggles, and the wait's late tick opens nothing", {Left(10, 20), Double(11, 21), WaitOver()},
       {"W", "sT", "s"}},
      {"a right click: the menu from the context menu only", {Right(5, 5), Context(7, 8)}, {"-", "M@7,8"}},
      {"a right press cancels the pending open", {Left(1, 1), Right(2, 2), Context(3, 3), WaitOver()},
       {"W", "s", "M@3,3", "s"}},
      {"a middle press opens at once and cancels the pending open", {Left(1, 1), Middle(4, 4), WaitOver()},
       {"W", "sM@4,4", "s"}},
      {"Enter or Space: at the anchor, the focus back after", {Key(9, 9)}, {"M@9,9F"}},
      {"Shift+F10 or the menu key: the focus back after", {Right(1, 1), Context(2, 2), Context(9, 9)},
       {"-", "M@2,2", "M@9,9F"}},
      {"a second plain press waits anew from its own place", {Left(1, 1), Left(5, 5), WaitOver()},
       {"W", "W", "sM@5,5"}},
      {"the keyboard cancels the pending open", {Left(1, 1), Key(9, 9), WaitOver()}, {"W", "sM@9,9F", "s"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh default state for each row keeps one row's pending wait from leaking into the next.
    TrayClickState state;
    std::vector<std::string> steps;
    for (const TrayInput& input : row.inputs) {
      const TrayTurn turn = NextTrayTurn(state, input);
      // The turn's state has to be fed back; without this every input would be judged against the
      // initial state.
      state = turn.state;
      steps.push_back(Letters(turn.step));
    }
    EXPECT_EQ(steps, row.steps) << ShowSequences(steps, row.steps);
  }
}

// Builds the real main form through MainFormFixture, so the notifications below run through the
// tray icon's own window and the form's timers.
class TrayClicksOnTheForm : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = &app_.Construct();
    // The recorder is asked for menu and window-timer calls before the tray window is named, so
    // later calls involving that window show as "tray".
    app_.Recorder().Menus().WindowTimers();
    app_.Recorder().Name(form_->TrayIcon1->NotifyWindow(), "tray");
    // Clearing here drops whatever construction recorded, so a row sees only the calls its own
    // events cause.
    app_.Recorder().Clear();
  }
  // A notification as the version-4 shell sends it to the icon's window.
  void Notify(UINT event, int x, int y) {
    ::SendMessageA(form_->TrayIcon1->NotifyWindow(), kTrayCallbackMessage,
                   MAKEWPARAM(static_cast<WORD>(x), static_cast<WORD>(y)), MAKELPARAM(event, 0));
  }
  // Keeps only starts of and kills of timer 2 on MainForm1, TrackPopupMenu calls and NIM_SETFOCUS;
  // rfind(prefix, 0) == 0 is a starts-with test, so any other recorded call is ignored.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const std::string& call : app_.Recorder().Calls()) {
      if (call.rfind("SetTimer(MainForm1, 2", 0) == 0 || call.rfind("KillTimer(MainForm1, 2", 0) == 0) {
        calls.push_back(call);
      } else if (call.rfind("TrackPopupMenu", 0) == 0) {
        // Cutting at the last ", " drops the final argument: "TrackPopupMenu(0x2006, 1234, 567,
        // owner)" becomes "TrackPopupMenu(0x2006, 1234, 567", which is the form the rows expect.
        calls.push_back(call.substr(0, call.rfind(", ")));  // without the owner window
      } else if (call.rfind("Shell_NotifyIconW(NIM_SETFOCUS", 0) == 0) {
        calls.push_back("NIM_SETFOCUS");
      }
    }
    return calls;
  }

  MainFormFixture app_;
  // Points into app_ and is only valid after SetUp has run Construct.
  TMainForm1* form_ = nullptr;
};

// Wine: its tray never sends NIN_KEYSELECT; the keyboard rows are posted here only.
TEST_F(TrayClicksOnTheForm, EachGestureOpensTheMenuOnceWhereItShould) {
  // The expected interval is read from the system's double-click time, so the row matches whatever
  // that setting is on the machine.
  const std::string wait = "SetTimer(MainForm1, 2, " + std::to_string(::GetDoubleClickTime()) + ", null)";
  struct Row {
    const char* name;
    std::vector<UINT> events;  // each at the anchor 300,700; the pointer is at 1234,567
    bool waitOver;             // the wait's tick arrives last
    std::vector<std::string> calls;
  };
  // The left-click row expects the menu at the pointer 1234,567, not at the anchor 300,700; the
  // right-click and keyboard rows expect the anchor.
  const Row rows[] = {
      {"a left click opens the menu at the press once the double-click time passed",
       {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT}, true,
       {wait, "KillTimer(MainForm1, 2)", "TrackPopupMenu(0x2006, 1234, 567"}},
      {"a double-click opens nothing", {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
       true, {wait, "KillTimer(MainForm1, 2)", "KillTimer(MainForm1, 2)"}},
      {"a right click opens it once, at the anchor", {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}, false,
       {"TrackPopupMenu(0x2006, 300, 700"}},
      {"a middle press opens it at once at the press", {WM_MBUTTONDOWN, WM_MBUTTONUP}, false,
       {"TrackPopupMenu(0x2006, 1234, 567"}},
      {"Enter or Space opens it at the anchor and hands the focus back", {NIN_KEYSELECT}, false,
       {"TrackPopupMenu(0x2006, 300, 700", "NIM_SETFOCUS"}},
  };
  // Set once for all rows: menus opened from a press use this pointer position, the others use the
  // anchor in each notification.
  app_.SetPointer(1234, 567);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared per row so each row's expected calls stand alone.
    app_.Recorder().Clear();
    for (UINT event : row.events) Notify(event, 300, 700);
    // Delivers the wait's WM_TIMER to the form directly with the wait timer's id, so the row does
    // not have to sit out the double-click time.
    if (row.waitOver) ::SendMessageA(form_->WindowHandle(), WM_TIMER, TrayClicks::kMenuWaitTimer, 0);
    // Calls() is rebuilt from the recorder on each call, so the failure message shows the same
    // list the comparison used.
    EXPECT_EQ(Calls(), row.calls) << ShowSequences(Calls(), row.calls);
  }
}

}  // namespace
}  // namespace lumek::test
