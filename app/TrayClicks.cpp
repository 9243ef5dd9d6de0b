#include "app/TrayClicks.h"

#include "app/Mainwindow1.h"
#include "framework/Menus.h"
#include "framework/Platform.h"
#include "tray/TrayIcon.h"

namespace lumek {

namespace {

TrayTurn PressTurn(TrayClickState state, const TrayInput& press) {
  TrayStep step;
  if (press.doubleClick) {
    // The second press of a double-click: the first one's menu never opens.
    step.stopWait = state.waiting;
    step.toggleLines = true;
    state.waiting = false;
    state.rightPressed = press.button == TMouseButton::mbRight;
    return {state, step};
  }
  switch (press.button) {
    case TMouseButton::mbLeft:
      // Until the double-click time has passed this may be the first press of a double-click.
      step.startWait = true;
      state.waiting = true;
      state.firstPress = press.at;
      state.rightPressed = false;
      break;
    case TMouseButton::mbRight:
      // The context menu that follows the release opens the menu, once.
      step.stopWait = state.waiting;
      state.waiting = false;
      state.rightPressed = true;
      break;
    case TMouseButton::mbMiddle:
      step.stopWait = state.waiting;
      step.openMenu = true;
      step.menuAt = press.at;
      state.waiting = false;
      state.rightPressed = false;
      break;
  }
  return {state, step};
}

}  // namespace

TrayTurn NextTrayTurn(const TrayClickState& state, const TrayInput& input) {
  if (input.kind == TrayInput::Kind::Press) return PressTurn(state, input);
  TrayTurn turn{state, TrayStep{}};
  turn.step.stopWait = state.waiting;
  turn.state.waiting = false;
  switch (input.kind) {
    case TrayInput::Kind::KeySelect:
      turn.step.openMenu = true;
      turn.step.menuAt = input.at;
      turn.step.focusBackAfterMenu = true;
      break;
    case TrayInput::Kind::ContextMenu:
      turn.step.openMenu = true;
      turn.step.menuAt = input.at;
      // Shift+F10 or the menu key: no right press came first.
      turn.step.focusBackAfterMenu = !state.rightPressed;
      turn.state.rightPressed = false;
      break;
    case TrayInput::Kind::WaitOver:
      // A tick that outlived its wait finds nothing pending and only stops the timer.
      turn.step.stopWait = true;
      turn.step.openMenu = state.waiting;
      turn.step.menuAt = state.firstPress;
      break;
    case TrayInput::Kind::Press:
      break;
  }
  return turn;
}

void TrayClicks::Press(TMouseButton button, bool doubleClick, ScreenPoint at) {
  Take(TrayInput{TrayInput::Kind::Press, button, doubleClick, at});
}

void TrayClicks::KeySelect(ScreenPoint anchor) {
  Take(TrayInput{TrayInput::Kind::KeySelect, TMouseButton::mbLeft, false, anchor});
}

void TrayClicks::ContextMenu(ScreenPoint anchor) {
  Take(TrayInput{TrayInput::Kind::ContextMenu, TMouseButton::mbLeft, false, anchor});
}

void TrayClicks::WaitOver() { Take(TrayInput{TrayInput::Kind::WaitOver, TMouseButton::mbLeft, false, {}}); }

void TrayClicks::Take(const TrayInput& input) {
  const TrayTurn turn = NextTrayTurn(state_, input);
  // Before the menu: its modal loop delivers the next notifications, which find this turn taken.
  state_ = turn.state;
  const TrayStep& step = turn.step;
  const HWND window = form_.WindowHandle();
  if (step.stopWait) Platform().KillTimer(window, kMenuWaitTimer);
  if (step.startWait) Platform().SetTimer(window, kMenuWaitTimer, ::GetDoubleClickTime(), nullptr);
  if (step.toggleLines) form_.ToggleCrosshair();
  if (!step.openMenu) return;
  form_.PopupMenu1->PopupAt(step.menuAt.x, step.menuAt.y);
  if (step.focusBackAfterMenu) form_.TrayIcon1->ReturnFocusToTray();
}

}  // namespace lumek
