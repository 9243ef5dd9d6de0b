// How the main form takes a change of its options and shows it: the check
// marks, the line windows and the timers follow the one settings value.
#include "app/Mainwindow1.h"

#include "app/LineTracking.h"
#include "app/LineWindow.h"
#include "app/MenuFace.h"
#include "framework/Menus.h"
#include "timers/HiTimer.h"

namespace lumek {

void TMainForm1::ChangeSettings(const LumekSettings& next) {
  const LumekSettings shown = settings_;
  settings_ = next;
  ShowChangedSettings(shown);
  // Lines that show follow a new span, cut or width now, even while the pointer rests.
  const bool placeChanged = next.allScreens != shown.allScreens || next.outline != shown.outline ||
                            next.gap != shown.gap || next.length != shown.length;
  if (placeChanged && (XForm1->Visible() || YForm1->Visible())) PlaceLinesAtPointer();
}

void TMainForm1::ShowChangedSettings(const LumekSettings& shown) {
  const LumekSettings& now = settings_;
  if (now.xVisible != shown.xVisible) N21->SetChecked(now.xVisible);
  if (now.yVisible != shown.yVisible) N22->SetChecked(now.yVisible);
  if (now.xVisible != shown.xVisible) XForm1->SetVisible(now.xVisible);
  if (now.yVisible != shown.yVisible) YForm1->SetVisible(now.yVisible);
  if (now.warp != shown.warp) ShowSwitch(N19, Timer3, now.warp);
  if (now.color != shown.color) {
    XForm1->SetColor(now.color);
    YForm1->SetColor(now.color);
  }
  if (now.thickness != shown.thickness) MarkThickness(*this, now.thickness);
  if (now.thickness != shown.thickness || now.outline != shown.outline) {
    // The outline lies on both sides of the core, inside the line's window.
    XForm1->SetWidth(now.thickness + 2 * now.outline);
    YForm1->SetHeight(now.thickness + 2 * now.outline);
  }
  if (now.opacity != shown.opacity || now.outline != shown.outline || now.outlineColor != shown.outlineColor ||
      (now.gap > 0) != (shown.gap > 0)) {
    tracking_->ShowLook();
  }
  if (now.sound != shown.sound) ShowSwitch(N1, Timer2, now.sound);
  if (now.period != shown.period) {
    MarkPeriod(*this, now.period);
    Timer1->SetInterval(now.period);
  }
  if (now.allScreens != shown.allScreens) N24->SetChecked(now.allScreens);
  // While the options dialog holds them, it registers them itself when it closes.
  if ((now.hotkey != shown.hotkey || now.stayKey != shown.stayKey) && hotkeys_.Registered()) RegisterHotkeys();
}

// Nobody hears a heartbeat on the lock screen, nor needs the pointer wrapped there.
void TMainForm1::ShowSwitch(TMenuItem* item, THiTimer* timer, bool on) {
  item->SetChecked(on);
  timer->SetEnabled(on && !presence_.Away());
}

void TMainForm1::ToggleOption(bool LumekSettings::*option) {
  LumekSettings next = settings_;
  next.*option = !(next.*option);
  ChangeSettings(next);
}

void TMainForm1::ChooseThickness(const TMenuItem* item) {
  LumekSettings next = settings_;
  next.thickness = ThicknessOf(*this, item);
  ChangeSettings(next);
}

void TMainForm1::ChoosePeriod(const TMenuItem* item) {
  LumekSettings next = settings_;
  next.period = PeriodOf(*this, item);
  ChangeSettings(next);
}

}  // namespace lumek
