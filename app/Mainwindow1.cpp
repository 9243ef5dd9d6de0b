#include "app/Mainwindow1.h"

#include <optional>

#include "app/CrosshairRules.h"
#include "app/LineTracking.h"
#include "app/LineWindow.h"
#include "app/MenuFace.h"
#include "app/OptionsDialog.h"
#include "app/ScreenGeometry.h"
#include "app/SettingsFile.h"
#include "app/ShellPages.h"
#include "app/TrayClicks.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "framework/Platform.h"
#include "framework/Sounds.h"
#include "framework/Strings.h"
#include "timers/HiTimer.h"
#include "tray/TrayIcon.h"

namespace lumek {

TMainForm1* MainForm1 = nullptr;

namespace {

// Some display changes (a resolution set outside the program under some
// systems) come with no message: the desktop's monitors are compared this often.
constexpr UINT kDisplayCheckMs = 1000;

// The component classes the stored descriptions of Lumek's forms name.
void RegisterLumekStoredClasses() {
  RegisterStoredClass<THiTimer>("THiTimer");
  RegisterMenuClasses();
  RegisterTrayClasses();
}

// The pointer, or nothing where it cannot be read: on the lock screen, a UAC
// prompt or the Ctrl+Alt+Del screen the read fails, and a tick then changes nothing.
std::optional<ScreenPoint> PointerPosition() {
  POINT pointer{};
  if (!Platform().GetCursorPos(&pointer)) return std::nullopt;
  return ScreenPoint{pointer.x, pointer.y};
}

}  // namespace

TMainForm1::TMainForm1(TComponent* owner) : TForm(owner), paths_(CurrentProgramPaths()) {
  RegisterLumekStoredClasses();
  std::vector<PublishedMethod> methods = PublishedMethods();
  StoredContext context(this);
  context.SetMethods(&methods);
  context.SetFieldBinder([this](const std::string& name, TComponent* component) { BindField(name, component); });
  ReadStoredForm(this, L"MAINFORM1", context);
  tracking_ = std::make_unique<LineTracking>(*this);
  trayClicks_ = std::make_unique<TrayClicks>(*this);
  options_ = std::make_unique<TOptionsDialog>(nullptr);
  if (UserFace() == TFace::English) ShowEnglishFace(*this);
  FollowPrimaryMonitor();
  AfterConstruction();
}

TMainForm1::~TMainForm1() {
  if (HandleAllocated()) {
    Platform().KillTimer(WindowHandle(), kDisplayCheckTimer);
    Platform().KillTimer(WindowHandle(), TrayClicks::kMenuWaitTimer);
  }
  sessionNotices_.reset();
  if (Application && Application->OnEndSession) Application->OnEndSession = nullptr;
  tracking_.reset();
  XForm1 = nullptr;
  YForm1 = nullptr;
}

void TMainForm1::FollowPrimaryMonitor() {
  const MonitorLayout& layout = Screen->Monitors();
  if (centreGeneration_ == Screen->MonitorsGeneration()) return;
  const ScreenRect& primary = layout.monitors.front();
  CenterX = ScreenCentre(primary.Width());
  CenterY = ScreenCentre(primary.Height());
  centreGeneration_ = Screen->MonitorsGeneration();
}

void TMainForm1::WndProc(HWND window, TMessage& message) {
  if (message.Msg == WM_TIMER && message.WParam == kDisplayCheckTimer) {
    FollowDisplay();
    if (sessionNotices_) sessionNotices_->Register();
    return;
  }
  if (message.Msg == WM_WTSSESSION_CHANGE) {
    FollowSession(message.WParam);
    return;
  }
  if (message.Msg == WM_HOTKEY) {
    HotkeyPressed(message.WParam);
    return;
  }
  if (message.Msg == WM_TIMER && message.WParam == TrayClicks::kMenuWaitTimer) {
    trayClicks_->WaitOver();
    return;
  }
  if (message.Msg == WM_INPUT) {
    tracking_->Wake();
    // The platform frees the input's record here.
    DefaultHandling(window, message);
    return;
  }
  TForm::WndProc(window, message);
}

void TMainForm1::FollowDisplay() {
  if (!XForm1 || !YForm1 || !Screen->LayoutOutdated()) return;
  FollowPrimaryMonitor();
  // A new scaling of the primary monitor comes with no message under Wine, and with no new rectangle.
  TrayIcon1->FollowDpi();
  // Hidden lines too: shown again, they already span the new desktop.
  PlaceLinesAtPointer();
}

void TMainForm1::FollowSession(WPARAM change) {
  const bool wasAway = presence_.Away();
  presence_ = AfterSessionChange(presence_, change);
  if (presence_.Away() == wasAway) return;
  ShowSwitch(N1, Timer2, settings_.sound);
  ShowSwitch(N19, Timer3, settings_.warp);
  if (presence_.Away()) return;
  // The pointer may have gone anywhere meanwhile.
  tracking_->Wake();
  PlaceLinesAtPointer();
}

void TMainForm1::FormCreate(TObject*) {
  XForm1 = NewXForm1(this);
  XForm1->SetHeight(Screen->Height());
  XForm1->SetWidth(1);
  XForm1->SetTop(0);
  XForm1->ShowAndRaise();

  YForm1 = NewYForm1(this);
  YForm1->SetWidth(Screen->Width());
  YForm1->SetHeight(1);
  YForm1->SetLeft(0);
  YForm1->ShowAndRaise();

  // No Lumek window ever takes the keyboard from the user's window.
  Platform().SetWindowPos(WindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  ReadSettings();
  RegisterHotkeys();
  // A window timer: no thread of its own, and it beats whether the pointer moves or not. Without it
  // (the system out of timers) the display messages alone are followed.
  Platform().SetTimer(WindowHandle(), kDisplayCheckTimer, kDisplayCheckMs, nullptr);
  // Windows: at logon the registration may fail until the session's services run; the display check tries again.
  sessionNotices_ = std::make_unique<SessionNotices>(WindowHandle());
  sessionNotices_->Register();
  // A session that ends (logoff, shutdown) never closes the form: save there too, without a box.
  Application->OnEndSession = [this](TObject*) {
    try {
      WriteSettings();
    } catch (...) {
    }
  };
}

void TMainForm1::ReadSettings() {
  const LumekSettings shown = settings_;
  settings_ = ReadSettingsFile(paths_.settings, settings_);
  ShowChangedSettings(shown);
}

void TMainForm1::WriteSettings() { WriteSettingsFile(paths_.settings, settings_); }

void TMainForm1::RegisterHotkeys() { hotkeys_.Register(WindowHandle(), settings_.hotkey, settings_.stayKey); }

void TMainForm1::UnregisterHotkeys() { hotkeys_.Unregister(); }

void TMainForm1::HotkeyPressed(WPARAM id) {
  if (id == static_cast<WPARAM>(HotkeyRole::ShowHide)) ToggleCrosshair();
  // Hidden lines have no place to keep.
  if (id == static_cast<WPARAM>(HotkeyRole::StayPut) && (XForm1->Visible() || YForm1->Visible())) {
    SetStayPut(!tracking_->StayingPut());
  }
}

void TMainForm1::PlaceLinesAtPointer() {
  if (const std::optional<ScreenPoint> pointer = PointerPosition()) tracking_->PlaceLines(*pointer);
}

bool TMainForm1::TrackingAtRest() const { return tracking_->Resting(); }

bool TMainForm1::StayingPut() const { return tracking_->StayingPut(); }

void TMainForm1::SetStayPut(bool stay) {
  if (stay == tracking_->StayingPut()) return;
  tracking_->SetStayPut(stay);
  // The icon's tip says why the lines no longer follow the pointer.
  TrayIcon1->SetHint(stay ? LoadMessage(IDS_STAY_PUT_TIP) : std::wstring(L"Lumek"));
}

void TMainForm1::FormClose(TObject*, TCloseAction&) { SaveSettingsAtExit(paths_.settings, settings_); }

void TMainForm1::Timer1Timer(TObject*) {
  if (tracking_) tracking_->Tick();
}

void TMainForm1::Timer2Timer(TObject*) {
  if (!settings_.sound) return;
  const std::optional<ScreenPoint> pointer = PointerPosition();
  if (!pointer) return;
  FollowPrimaryMonitor();
  // A sound that cannot start is silence, never an error.
  try {
    if (!paths_.soundFolder.empty()) PlaySoundFile(paths_.soundFolder + HeartbeatSoundFor(pointer->x, CenterX));
  } catch (...) {
  }
  Timer2->SetInterval(HeartbeatInterval(pointer->x, pointer->y, CenterX, CenterY));
}

void TMainForm1::Timer3Timer(TObject*) {
  const std::optional<ScreenPoint> pointer = PointerPosition();
  if (!pointer) return;
  WarpMoves moves = WarpTargets(Screen->Monitors(), *pointer);
  for (int i = 0; i < moves.count; ++i) Platform().SetCursorPos(moves.targets[i].x, moves.targets[i].y);
  // The platform reports no move made by a program: the lines would wait for the next resting tick.
  if (moves.count > 0) tracking_->Wake();
}

void TMainForm1::TrayIcon1MouseDown(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
  trayClicks_->Press(button, shift.Contains(TShiftState::ssDouble), ScreenPoint{x, y});
}

void TMainForm1::TrayIcon1KeySelect(TObject*, int x, int y) { trayClicks_->KeySelect(ScreenPoint{x, y}); }

void TMainForm1::TrayIcon1ContextMenu(TObject*, int x, int y) { trayClicks_->ContextMenu(ScreenPoint{x, y}); }

void TMainForm1::ToggleCrosshair() {
  // Hidden or shown anew, the lines follow the pointer again.
  SetStayPut(false);
  if (XForm1->Visible() || YForm1->Visible()) {
    XForm1->SetVisible(false);
    YForm1->SetVisible(false);
  } else {
    if (settings_.xVisible) XForm1->SetVisible(true);
    if (settings_.yVisible) YForm1->SetVisible(true);
  }
}

void TMainForm1::ShowCrosshair() {
  if (!XForm1->Visible() && !YForm1->Visible()) ToggleCrosshair();
}

void TMainForm1::N21Click(TObject*) { ToggleOption(&LumekSettings::xVisible); }
void TMainForm1::N22Click(TObject*) { ToggleOption(&LumekSettings::yVisible); }
void TMainForm1::N24Click(TObject*) { ToggleOption(&LumekSettings::allScreens); }
void TMainForm1::N19Click(TObject*) { ToggleOption(&LumekSettings::warp); }
void TMainForm1::N1Click(TObject*) { ToggleOption(&LumekSettings::sound); }

void TMainForm1::N5Click(TObject*) { ChooseThickness(N5); }
void TMainForm1::N6Click(TObject*) { ChooseThickness(N6); }
void TMainForm1::N11Click(TObject*) { ChooseThickness(N11); }
void TMainForm1::N12Click(TObject*) { ChooseThickness(N12); }

void TMainForm1::N14Click(TObject*) { ChoosePeriod(N14); }
void TMainForm1::N15Click(TObject*) { ChoosePeriod(N15); }
void TMainForm1::N16Click(TObject*) { ChoosePeriod(N16); }
void TMainForm1::N17Click(TObject*) { ChoosePeriod(N17); }

void TMainForm1::N2Click(TObject*) {
  Timer1->SetEnabled(false);
  // Tracking comes back however the dialog ends, an error included.
  struct TrackingResumes {
    THiTimer* timer;
    ~TrackingResumes() { timer->SetEnabled(true); }
  } resumes{Timer1};
  ColorDialog1->Color = settings_.color;
  if (!ColorDialog1->RunDialog()) return;
  LumekSettings next = settings_;
  next.color = ColorDialog1->Color;
  ChangeSettings(next);
}

void TMainForm1::N25Click(TObject*) { EditOptions(*this, *options_); }

void TMainForm1::N8Click(TObject*) { OpenUserGuide(WindowHandle(), paths_); }

void TMainForm1::N9Click(TObject*) { OpenInformationPage(WindowHandle(), paths_); }

void TMainForm1::X1Click(TObject*) { RequestClose(); }

}  // namespace lumek
