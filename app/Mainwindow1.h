#pragma once
// The hidden main form: owner of every component and of the two line
// windows. Its handlers are the entry points of Lumek's behaviour and hand
// the work to the rooms beside it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GlobalHotkeys.h"
#include "app/LumekSettings.h"
#include "app/ProgramPaths.h"
#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "framework/SessionNotices.h"

namespace lumek {

class LineTracking;
class TrayClicks;
class TOptionsDialog;
class TTrayIcon;
class TPopupMenu;
class TMenuItem;
class TColorDialog;
class THiTimer;

class TMainForm1 : public TForm {
 public:
  explicit TMainForm1(TComponent* owner);
  ~TMainForm1() override;
  const wchar_t* ClassName() const override { return L"TMainForm1"; }

  // Published component fields, in declaration order.
  TTrayIcon* TrayIcon1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem *N1 = nullptr, *N7 = nullptr, *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *X1 = nullptr,
            *N2 = nullptr, *N3 = nullptr;
  TColorDialog* ColorDialog1 = nullptr;
  TMenuItem *N4 = nullptr, *N5 = nullptr, *N6 = nullptr, *N11 = nullptr, *N12 = nullptr, *N13 = nullptr,
            *N14 = nullptr, *N15 = nullptr, *N16 = nullptr, *N17 = nullptr, *N19 = nullptr, *N20 = nullptr,
            *N21 = nullptr, *N22 = nullptr, *N23 = nullptr, *N24 = nullptr, *N25 = nullptr;
  THiTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr;
  TMenuItem *Close1 = nullptr, *N18 = nullptr;

  // Published handlers, in method-table order.
  void X1Click(TObject* sender);
  void N1Click(TObject* sender);
  void N9Click(TObject* sender);
  void N8Click(TObject* sender);
  void N2Click(TObject* sender);
  void N5Click(TObject* sender);
  void N6Click(TObject* sender);
  void N11Click(TObject* sender);
  void N12Click(TObject* sender);
  void Timer2Timer(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void N14Click(TObject* sender);
  void N15Click(TObject* sender);
  void N16Click(TObject* sender);
  void N17Click(TObject* sender);
  void FormCreate(TObject* sender);
  void N21Click(TObject* sender);
  void N22Click(TObject* sender);
  void N19Click(TObject* sender);
  void Timer1Timer(TObject* sender);
  void Timer3Timer(TObject* sender);
  void TrayIcon1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void N24Click(TObject* sender);
  void TrayIcon1KeySelect(TObject* sender, int x, int y);
  void TrayIcon1ContextMenu(TObject* sender, int x, int y);
  void N25Click(TObject* sender);

  // The window timer of the display check, on this form's window.
  static constexpr UINT_PTR kDisplayCheckTimer = 1;
  // Run by that timer once a second, pointer moving or resting: a desktop
  // that changed, announced or not, moves the lines now and the heartbeat's
  // centre and the warp's edges at their next ticks.
  void FollowDisplay();

  // Every option, as the user chose it: the one place it is held.
  const LumekSettings& Settings() const { return settings_; }
  // Takes `next` as the options and shows what changed: check marks, line
  // windows, timers. A line's visibility changes only with its own option:
  // lines the user hid by double-click stay hidden.
  void ChangeSettings(const LumekSettings& next);
  const ProgramPaths& Paths() const { return paths_; }
  bool TrackingAtRest() const;
  bool StayingPut() const;

  // The user's hidden state, as the icon's double-click and the show/hide
  // hotkey change it: the checked lines shown, or none. Never saved.
  void ToggleCrosshair();
  // Shows the crosshair if the user hid it (what a second start asks for).
  void ShowCrosshair();
  // The hotkeys of the settings, registered from FormCreate on. The options
  // dialog unregisters them while its fields capture keys, and registers
  // them again when it closes.
  void RegisterHotkeys();
  void UnregisterHotkeys();
  // Whether another program held the hotkey when it was last registered.
  bool HotkeyTaken(HotkeyRole role) const { return hotkeys_.Taken(role); }
  int CenterXValue() const { return CenterX; }
  int CenterYValue() const { return CenterY; }

 protected:
  void WndProc(HWND window, TMessage& message) override;

 private:
  std::vector<PublishedMethod> PublishedMethods();
  void BindField(const std::string& name, TComponent* component);
  // Shows the options that differ from `shown`, what the widgets showed before.
  void ShowChangedSettings(const LumekSettings& shown);
  void ReadSettings();
  void WriteSettings();
  // An option that runs a timer (the warp, the heartbeat): its item's mark and the timer.
  void ShowSwitch(TMenuItem* item, THiTimer* timer, bool on);
  void PlaceLinesAtPointer();
  void HotkeyPressed(WPARAM id);
  // Lines that stay put, or follow the pointer again; the icon's tip tells which.
  void SetStayPut(bool stay);
  void ToggleOption(bool LumekSettings::*option);
  // The thickness or the tracking speed an item of its submenu stands for.
  void ChooseThickness(const TMenuItem* item);
  void ChoosePeriod(const TMenuItem* item);
  // The heartbeat's centre: half the primary monitor's size, taken anew when the layout changed.
  void FollowPrimaryMonitor();
  // A locked or disconnected session: the heartbeat and the warp pause; back, they resume and the lines are
  // placed at once.
  void FollowSession(WPARAM change);

  const ProgramPaths paths_;
  LumekSettings settings_;
  std::unique_ptr<LineTracking> tracking_;
  GlobalHotkeys hotkeys_;
  std::unique_ptr<TrayClicks> trayClicks_;
  // Registered once the form's window exists; tried again with each display check until it holds.
  std::unique_ptr<SessionNotices> sessionNotices_;
  SessionPresence presence_;
  std::unique_ptr<TOptionsDialog> options_;
  int CenterX = 0;
  int CenterY = 0;
  unsigned centreGeneration_ = 0;
};

extern TMainForm1* MainForm1;

}  // namespace lumek
