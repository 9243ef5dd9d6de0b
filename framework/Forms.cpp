/*
 * Implements top-level form windows and the screen object that lists them. TScreen keeps the
 * forms, cursors and a monitor layout that is cached and read again only after a display change is
 * noted or detected. A TForm keeps its bounds, colour, caption and visibility in fields and
 * creates its platform window hidden on first need, with styles from FormWindowStyles. After that,
 * WM_WINDOWPOSCHANGED copies the platform's actual rectangle back into those fields. Showing and
 * hiding run through ShowingStep, which keeps the application window's visibility in step with the
 * forms and passes activation to another window of the thread when the active form hides.
 */
#include "framework/Forms.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FormReader.h"
#include "framework/Platform.h"
#include "framework/Strings.h"
#include "framework/Units.h"

namespace lumek {

// Created by the screen unit's initializer and deleted by its finalizer. Each use in this file
// checks it for null first.
TScreen* Screen = nullptr;

namespace {

void InitializeScreenUnit() { Screen = new TScreen(); }
void FinalizeScreenUnit() {
  delete Screen;
  Screen = nullptr;
}
// The screen exists before the application object, whose window is placed by it.
const UnitRegistration kScreenUnit(9, InitializeScreenUnit, FinalizeScreenUnit);

// The application window's visibility as this rule last set it.
bool applicationShownByRule = false;

// Shows the application window while NoTaskbarButton is off and at least one form is visible, and
// hides it otherwise. ShowingStep calls it after visible_ already holds the new state, so the form
// being shown or hidden counts as such.
void UpdateApplicationWindowVisibility() {
  if (!Application || !Screen) return;
  bool wanted = !Application->NoTaskbarButton &&
                std::any_of(Screen->Forms().begin(), Screen->Forms().end(), [](TForm* f) { return f->Visible(); });
  HWND app = Application->Handle();
  bool actual = ::IsWindowVisible(app) != FALSE;
  // Someone else showed or hid the window: leave it as they did.
  if (actual != applicationShownByRule || wanted == applicationShownByRule) return;
  UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (wanted ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  Platform().SetWindowPos(app, nullptr, 0, 0, 0, 0, flags);
  applicationShownByRule = wanted;
}

// Filled by CollectCandidate: the form being hidden and the application window are skipped, and
// the two results are the candidates to activate next.
struct ActivationCandidates {
  HWND except;
  HWND application;
  HWND firstNormal = nullptr;
  HWND firstTopmost = nullptr;
};

// Skips hidden and disabled windows. Enumeration stops at the first window without WS_EX_TOPMOST;
// the first topmost window is only remembered, and the walk continues in case a normal window
// follows.
BOOL CALLBACK CollectCandidate(HWND window, LPARAM context) {
  auto* candidates = reinterpret_cast<ActivationCandidates*>(context);
  if (window == candidates->except || window == candidates->application) return TRUE;
  if (!::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
  bool topmost = (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  if (!topmost) {
    candidates->firstNormal = window;
    return FALSE;
  }
  if (!candidates->firstTopmost) candidates->firstTopmost = window;
  return TRUE;
}

}  // namespace

// An integer goes through AsInt as it is; an identifier must match a name in the table below, or
// EStoredFormError is thrown.
TColor ColorFromStored(const StoredValue& value) {
  if (value.kind == StoredValue::Kind::Integer) return value.AsInt();
  static const std::pair<const char*, TColor> kNames[] = {
      {"clRed", clRed},          {"clBlack", clBlack},  {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText},
      {"clWhite", 0x00FFFFFF},   {"clLime", 0x0000FF00}, {"clBlue", 0x00FF0000},
  };
  for (const auto& [name, color] : kNames) {
    if (value.AsIdentifier() == name) return color;
  }
  throw EStoredFormError("unknown colour " + value.text);
}

// Starts from a clipping child's style and then strips the child bits, so the result is a
// top-level window. The border style decides the frame and may cut the border icons before they
// become WS_SYSMENU and box styles.
WindowStyles FormWindowStyles(TBorderStyle borderStyle, TFormStyle, TBorderIcons borderIcons, bool enabled) {
  // A windowed control starts as a clipping child; a form takes children of
  // its own; a form without a parent is no child at all.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (!enabled) style |= WS_DISABLED;
  style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  switch (borderStyle) {
    case TBorderStyle::bsNone:
      style |= WS_POPUP;
      borderIcons.bits = 0;
      break;
    case TBorderStyle::bsSingle:
    case TBorderStyle::bsToolWindow:
      style |= WS_CAPTION | WS_BORDER;
      break;
    case TBorderStyle::bsSizeable:
    case TBorderStyle::bsSizeToolWin:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case TBorderStyle::bsDialog:
      style |= WS_POPUP | WS_CAPTION;
      exStyle |= WS_EX_DLGMODALFRAME;
      // Example: the default icons (system menu, minimise, maximise) become the system menu alone,
      // so a dialog never gets minimise or maximise boxes.
      borderIcons.bits &= TBorderIcons::biSystemMenu | TBorderIcons::biHelp;
      break;
  }
  if (borderStyle == TBorderStyle::bsToolWindow || borderStyle == TBorderStyle::bsSizeToolWin) {
    exStyle |= WS_EX_TOOLWINDOW;
  }
  // The minimise and maximise boxes are added only together with a system menu; bsNone cleared
  // every bit, so it gets none.
  if (borderIcons.bits & TBorderIcons::biSystemMenu) {
    style |= WS_SYSMENU;
    if (borderIcons.bits & TBorderIcons::biMinimize) style |= WS_MINIMIZEBOX;
    if (borderIcons.bits & TBorderIcons::biMaximize) style |= WS_MAXIMIZEBOX;
  }
  return {style, exStyle};
}

int TScreen::Width() const { return Platform().GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return Platform().GetSystemMetrics(SM_CYSCREEN); }

// Falls back to 96 when GetDpiForMonitor fails or reports zero.
unsigned TScreen::PrimaryDpi() const {
  constexpr int kEffectiveDpi = 0;
  constexpr unsigned kUnscaled = 96;
  UINT x = 0;
  UINT y = 0;
  HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  return SUCCEEDED(Platform().GetDpiForMonitor(primary, kEffectiveDpi, &x, &y)) && x != 0 ? x : kUnscaled;
}

namespace {

// What one enumeration of the monitors reads: their rectangles in the
// platform's order and, when asked for, the layout with the primary first.
struct MonitorReading {
  bool withLayout = false;
  DesktopFingerprint fingerprint;
  std::vector<ScreenRect> layout;
};

// Appends every listed rectangle to the fingerprint. Only when a layout is wanted does it read
// each monitor's info: the primary goes to the front, the others keep enumeration order, and a
// monitor whose info cannot be read is left out of the layout but not out of the fingerprint. The
// catch keeps exceptions from crossing the platform callback, and FALSE ends the enumeration.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT listed, LPARAM context) try {
  auto& reading = *reinterpret_cast<MonitorReading*>(context);
  if (listed) reading.fingerprint.monitors.push_back(ScreenRect{listed->left, listed->top, listed->right, listed->bottom});
  if (!reading.withLayout) return TRUE;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!Platform().GetMonitorInfoW(monitor, &info)) return TRUE;
  ScreenRect rect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
  if (info.dwFlags & MONITORINFOF_PRIMARY) {
    reading.layout.insert(reading.layout.begin(), rect);
  } else {
    reading.layout.push_back(rect);
  }
  return TRUE;
} catch (...) {
  // Read in part, the fingerprint differs and the next check reads again.
  return FALSE;
}

}  // namespace

// Lists rectangles without per-monitor info reads, plus the primary DPI, for comparison with
// fingerprint_.
DesktopFingerprint TScreen::ReadFingerprint() const {
  MonitorReading reading;
  Platform().EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&reading));
  reading.fingerprint.primaryDpi = PrimaryDpi();
  return std::move(reading.fingerprint);
}

// Once stale, it stays stale without listing again until Monitors re-reads the layout, so repeated
// checks after a change cost no platform call.
bool TScreen::LayoutOutdated() {
  if (!monitorsStale_ && ReadFingerprint() != fingerprint_) monitorsStale_ = true;
  return monitorsStale_;
}

// The fingerprint and the layout come from the same enumeration, so LayoutOutdated compares
// against exactly what the layout was built from.
const MonitorLayout& TScreen::Monitors() {
  if (!monitorsStale_) return monitors_;
  MonitorReading reading;
  reading.withLayout = true;
  Platform().EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&reading));
  // A desktop that cannot be enumerated is still the primary screen the metrics report.
  if (reading.layout.empty()) reading.layout.push_back(ScreenRect{0, 0, Width(), Height()});
  reading.fingerprint.primaryDpi = PrimaryDpi();
  fingerprint_ = std::move(reading.fingerprint);
  monitors_.monitors = std::move(reading.layout);
  monitorsStale_ = false;
  // Starts at 0, so the first read makes it 1; a reader holding an older value knows a new layout
  // exists.
  ++monitorsGeneration_;
  return monitors_;
}

// Removes every copy of the form; a form not in the list leaves it unchanged.
void TScreen::RemoveForm(TForm* form) { forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end()); }

// GetActiveWindow reports this thread's active window. HandleAllocated is tested first so that
// WindowHandle never creates a window here.
TForm* TScreen::ActiveForm() const {
  HWND active = ::GetActiveWindow();
  if (!active) return nullptr;
  for (TForm* form : forms_) {
    if (form->HandleAllocated() && form->WindowHandle() == active) return form;
  }
  return nullptr;
}

HCURSOR TScreen::Cursor(int index) const {
  auto found = cursors_.find(index);
  return found == cursors_.end() ? nullptr : found->second;
}

void TScreen::SetCursor(int index, HCURSOR cursor) { cursors_[index] = cursor; }

// The window is not created here; the procedure is bound to this object so that a later
// CreateHandle can route messages to WndProc.
TForm::TForm(TComponent* owner) : TComponent(owner) {
  procedure_ = BoundWindowProc([this](HWND window, TMessage& message) { WndProc(window, message); });
  brush_.reset(::CreateSolidBrush(ColorToRGB(color_)));
  if (Screen) Screen->AddForm(this);
}

// OnDestroy runs while the form is still whole. SetVisible(false) then runs OnHide and the
// activation handover before the form leaves the screen list. window_ is cleared before
// DestroyWindow, so messages handled during destruction find no window (UpdateBoundsFromWindow
// returns at once).
TForm::~TForm() {
  MarkDestroying();
  if (OnDestroy) OnDestroy(this);
  if (visible_) SetVisible(false);
  if (Screen) Screen->RemoveForm(this);
  if (window_) {
    HWND window = std::exchange(window_, nullptr);
    ::DestroyWindow(window);
  }
}

// Fires OnCreate only when OldCreateOrder is false; with the default true, nothing happens here.
void TForm::AfterConstruction() {
  if (!OldCreateOrder && OnCreate) OnCreate(this);
}

HWND TForm::WindowHandle() {
  if (!window_) CreateHandle();
  return window_;
}

// The window is owned by the application window rather than parented. Topmost placement and
// layering are applied after creation because the creation styles carry neither. The final read
// takes whatever rectangle the platform actually gave.
void TForm::CreateHandle() {
  EnsureWindowClass(ClassName(), CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
  WindowStyles styles = CreationStyles();
  HWND owner = Application ? Application->Handle() : nullptr;
  window_ = CreateBoundWindow(procedure_, styles.exStyle, ClassName(), caption_.c_str(), styles.style, left_, top_,
                              width_, height_, owner);
  neverActivated_ = (styles.exStyle & WS_EX_NOACTIVATE) != 0;
  // A layered window shows nothing until its opacity is set.
  if (styles.exStyle & WS_EX_LAYERED) ApplyLayering();
  if (formStyle_ == TFormStyle::fsStayOnTop) {
    Platform().SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  }
  HICON icon = Icon ? Icon : reinterpret_cast<HICON>(::GetClassLongPtrW(Application->Handle(), GCLP_HICON));
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  UpdateBoundsFromWindow();
}

// Opacity is always passed; the colour key is added only when one is set. Example: the default
// Layering {255, CLR_INVALID} gives LWA_ALPHA at 255, which is full opacity.
void TForm::ApplyLayering() {
  if (!window_) return;
  const Layering layering = LayeredLook();
  const bool keyed = layering.key != CLR_INVALID;
  ::SetLayeredWindowAttributes(window_, keyed ? layering.key : 0, layering.alpha,
                               LWA_ALPHA | (keyed ? LWA_COLORKEY : 0));
}

WindowStyles TForm::CreationStyles() const { return FormWindowStyles(borderStyle_, formStyle_, borderIcons_, true); }

// Skipped for a minimised window, whose rectangle is not its normal place; a failed GetWindowRect
// leaves the fields as they were.
void TForm::UpdateBoundsFromWindow() {
  RECT rect;
  if (!window_ || ::IsIconic(window_) || !::GetWindowRect(window_, &rect)) return;
  left_ = rect.left;
  top_ = rect.top;
  width_ = rect.right - rect.left;
  height_ = rect.bottom - rect.top;
}

// With a normal window, only SetWindowPos is called, and the fields change when
// WM_WINDOWPOSCHANGED arrives. Without a window or while minimised, the fields take the values at
// once, and a minimised window gets them as its restore position. Example: (100, 50, 320, 240)
// gives rcNormalPosition {100, 50, 420, 290}.
void TForm::MoveResize(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  if (window_ && !::IsIconic(window_)) {
    // The properties follow the platform's report of what it did (WM_WINDOWPOSCHANGED).
    Platform().SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (window_) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(window_, &placement);
    placement.rcNormalPosition = RECT{left, top, left + width, top + height};
    Platform().SetWindowPlacement(window_, &placement);
  }
}

TFormMoves::~TFormMoves() {
  // A batch is made only for two or more moves; with one, batch stays null, the loop is skipped
  // and the move goes through TForm::MoveResize below.
  HDWP batch = count_ > 1 ? Platform().BeginDeferWindowPos(count_) : nullptr;
  for (int i = 0; i < count_ && batch; ++i) {
    const Move& move = moves_[i];
    // The properties follow the platform's report when the batch ends (WM_WINDOWPOSCHANGED).
    batch = Platform().DeferWindowPos(batch, move.form->window_, nullptr, move.left, move.top, move.width,
                                      move.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (batch) {
    Platform().EndDeferWindowPos(batch);
    return;
  }
  // One window, or a batch the platform could not make (it is gone with its moves): one by one.
  for (int i = 0; i < count_; ++i) {
    const Move& move = moves_[i];
    move.form->MoveResize(move.left, move.top, move.width, move.height);
  }
}

// Compares against the form's current fields, not against an earlier queued move, so the same form
// can be queued twice. A fifth form, or one without a window or minimised, moves immediately.
void TFormMoves::MoveResize(TForm& form, int left, int top, int width, int height) {
  if (left == form.left_ && top == form.top_ && width == form.width_ && height == form.height_) return;
  if (!form.window_ || ::IsIconic(form.window_) || count_ == kMaxForms) {
    form.MoveResize(left, top, width, height);
    return;
  }
  moves_[count_++] = Move{&form, left, top, width, height};
}

// The new brush is used by WM_ERASEBKGND; invalidating with erase makes the window repaint in the
// new colour.
void TForm::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  brush_.reset(::CreateSolidBrush(ColorToRGB(color_)));
  if (window_) ::InvalidateRect(window_, nullptr, TRUE);
  AppearanceChanged();
}

void TForm::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  if (window_) ::SetWindowTextW(window_, caption_.c_str());
}

// Changing visibility from inside OnShow or OnHide throws. ShowingStep runs only when the
// platform's visibility differs from the request, for example not when other code already hid the
// window.
void TForm::SetVisible(bool visible) {
  if (visible && !visible_) AdjustToDefaultMonitor();
  if (visible == visible_) return;
  if (inShowHide_) throw EInvalidOperation(LoadMessage(IDS_VISIBLE_CHANGE_IN_SHOW_HIDE));
  visible_ = visible;
  if (visible && !window_) CreateHandle();
  if (window_ && (::IsWindowVisible(window_) != FALSE) != visible) ShowingStep(visible);
  AppearanceChanged();
}

// The application window rule runs first. The guard clears inShowHide_ even if a handler throws.
// The show command follows the window state: a maximised form gets SW_SHOWMAXIMIZED, and a normal
// form created with WS_EX_NOACTIVATE gets SW_SHOWNA.
void TForm::ShowingStep(bool show) {
  UpdateApplicationWindowVisibility();
  struct ShowHideGuard {
    bool& flag;
    explicit ShowHideGuard(bool& f) : flag(f) { flag = true; }
    ~ShowHideGuard() { flag = false; }
  };
  if (show) {
    {
      ShowHideGuard guard(inShowHide_);
      if (OnShow) OnShow(this);
    }
    int command = windowState_ == TWindowState::wsMinimized   ? SW_SHOWMINNOACTIVE
                  : windowState_ == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED
                  : neverActivated_                           ? SW_SHOWNA
                                                              : SW_SHOWNORMAL;
    Platform().ShowWindow(window_, command);
    return;
  }
  {
    ShowHideGuard guard(inShowHide_);
    if (OnHide) OnHide(this);
  }
  // The handover happens only when this form is active and not minimised; in every other case, or
  // with no candidate, it is a plain SW_HIDE.
  if (::GetActiveWindow() == window_ && !::IsIconic(window_)) {
    // Hand activation to another window of this thread, so it does not fall to another program.
    ActivationCandidates candidates{window_, Application ? Application->Handle() : nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectCandidate, reinterpret_cast<LPARAM>(&candidates));
    HWND next = candidates.firstNormal ? candidates.firstNormal : candidates.firstTopmost;
    if (next) {
      // Hidden without activation, so the platform does not choose its own next window before
      // SetActiveWindow picks this thread's.
      Platform().SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                              SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
      Platform().SetActiveWindow(next);
      return;
    }
  }
  Platform().ShowWindow(window_, SW_HIDE);
}

// Does nothing without a main form or with dmDesktop. It keeps the form's offset from its own
// monitor's origin on the target monitor, then pulls it left or up so the right and bottom edges
// fit. Example: own monitor at 0, left 1800, width 400, target spanning 1920 to 3840: 1920 + 1800
// = 3720, and 3720 + 400 exceeds 3840, so left becomes 3440. WindowHandle creates the window if
// there is none.
void TForm::AdjustToDefaultMonitor() {
  if (!Application || !Application->MainForm() || DefaultMonitor == TDefaultMonitor::dmDesktop) return;
  HMONITOR target = nullptr;
  switch (DefaultMonitor) {
    case TDefaultMonitor::dmActiveForm:
      if (TForm* active = Screen ? Screen->ActiveForm() : nullptr) {
        target = ::MonitorFromWindow(active->WindowHandle(), MONITOR_DEFAULTTONEAREST);
      }
      break;
    case TDefaultMonitor::dmMainForm:
      target = ::MonitorFromWindow(Application->MainForm()->WindowHandle(), MONITOR_DEFAULTTONEAREST);
      break;
    case TDefaultMonitor::dmPrimary:
      target = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
      break;
    case TDefaultMonitor::dmDesktop:
      break;
  }
  if (!target) return;
  HMONITOR own = ::MonitorFromWindow(WindowHandle(), MONITOR_DEFAULTTONEAREST);
  if (own == target) return;
  MONITORINFO targetInfo{};
  targetInfo.cbSize = sizeof targetInfo;
  MONITORINFO ownInfo{};
  ownInfo.cbSize = sizeof ownInfo;
  if (!::GetMonitorInfoW(target, &targetInfo) || !::GetMonitorInfoW(own, &ownInfo)) return;
  const RECT& t = targetInfo.rcMonitor;
  const RECT& o = ownInfo.rcMonitor;
  int left = t.left + (left_ - o.left);
  if (left + width_ > t.right) left = t.right - width_;
  int top = t.top + (top_ - o.top);
  if (top + height_ > t.bottom) top = t.bottom - height_;
  MoveResize(left, top, width_, height_);
}

void TForm::ShowAndRaise() {
  SetVisible(true);
  RaiseToTop();
}

// Without a window this does nothing; a no-activate form is raised without taking activation.
void TForm::RaiseToTop() {
  if (window_) {
    Platform().SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | (neverActivated_ ? SWP_NOACTIVATE : 0));
  }
}

// The state is always stored but applied only to a visible window; a hidden form gets it when
// ShowingStep picks its show command.
void TForm::SetWindowState(TWindowState state) {
  if (state == windowState_) return;
  windowState_ = state;
  if (window_ && visible_) {
    int command = state == TWindowState::wsMinimized   ? SW_MINIMIZE
                  : state == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED
                                                       : SW_RESTORE;
    Platform().ShowWindow(window_, command);
  }
}

// OnCloseQuery can veto the close, and OnClose can change the default action. Any action other
// than caNone on the main form terminates the application instead. caFree only posts a message, so
// the form is deleted by WndProc after the messages already queued.
void TForm::RequestClose() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  TCloseAction action = formStyle_ == TFormStyle::fsMDIChild ? TCloseAction::caMinimize : TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case TCloseAction::caHide:
      SetVisible(false);
      break;
    case TCloseAction::caMinimize:
      SetWindowState(TWindowState::wsMinimized);
      break;
    case TCloseAction::caFree:
      // After the messages already queued for the form.
      ::PostMessageW(WindowHandle(), WM_APP + 0x3F0, 0, 0);
      break;
    case TCloseAction::caNone:
      break;
  }
}

// WM_CLOSE goes to RequestClose instead of default handling. WM_DPICHANGED returns without default
// handling, so the window is not moved to the suggested rectangle. A minimised window's background
// is left to default handling.
void TForm::WndProc(HWND window, TMessage& message) {
  switch (message.Msg) {
    case WM_WINDOWPOSCHANGED:
      UpdateBoundsFromWindow();
      DefaultHandling(window, message);
      return;
    case WM_ERASEBKGND:
      if (::IsIconic(window)) break;
      {
        RECT client;
        ::GetClientRect(window, &client);
        ::FillRect(reinterpret_cast<HDC>(message.WParam), &client, static_cast<HBRUSH>(brush_.get()));
        message.Result = 1;
      }
      return;
    case WM_DISPLAYCHANGE:
      if (Screen) Screen->NoteDisplayChange();
      break;
    case WM_DPICHANGED:
      // The lines size themselves from the monitors; the platform's suggested rectangle is not wanted.
      if (Screen) Screen->NoteDisplayChange();
      message.Result = 0;
      return;
    case WM_CLOSE:
      RequestClose();
      return;
    // The message posted by RequestClose for caFree; nothing touches the object after the delete.
    case WM_APP + 0x3F0:
      delete this;
      return;
    default:
      break;
  }
  DefaultHandling(window, message);
}

// Names are matched exactly, and unknown ones go to TComponent. Each bound property is a separate
// MoveResize, so with a window each one is its own SetWindowPos. BorderStyle and FormStyle are
// only stored and take effect when CreateHandle builds the window. For Font.Charset, any
// non-integer value becomes SHIFTJIS_CHARSET whatever its name.
void TForm::SetStoredProperty(const std::string& name, const StoredValue& value, StoredContext& context) {
  if (name == "Left") {
    SetLeft(value.AsInt());
  } else if (name == "Top") {
    SetTop(value.AsInt());
  } else if (name == "Width") {
    SetWidth(value.AsInt());
  } else if (name == "Height") {
    SetHeight(value.AsInt());
  } else if (name == "ClientWidth") {
    // Only borderless forms store their client size here, where it is the outer size.
    SetWidth(value.AsInt());
  } else if (name == "ClientHeight") {
    SetHeight(value.AsInt());
  } else if (name == "Color") {
    SetColor(ColorFromStored(value));
  } else if (name == "Caption") {
    SetCaption(value.AsString());
  } else if (name == "Visible") {
    SetVisible(value.AsBool());
  } else if (name == "BorderStyle") {
    borderStyle_ = StoredEnum<TBorderStyle>(
        value, {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  } else if (name == "FormStyle") {
    formStyle_ = StoredEnum<TFormStyle>(value, {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  } else if (name == "OldCreateOrder") {
    OldCreateOrder = value.AsBool();
  } else if (name == "OnCreate") {
    OnCreate = context.NotifyHandler(value);
  } else if (name == "OnDestroy") {
    OnDestroy = context.NotifyHandler(value);
  } else if (name == "OnShow") {
    OnShow = context.NotifyHandler(value);
  } else if (name == "OnHide") {
    OnHide = context.NotifyHandler(value);
  } else if (name == "OnClose") {
    OnClose = context.CloseHandler(value);
  } else if (name == "Font.Charset") {
    Font.Charset = value.kind == StoredValue::Kind::Integer ? value.AsInt() : SHIFTJIS_CHARSET;
  } else if (name == "Font.Color") {
    Font.Color = ColorFromStored(value);
  } else if (name == "Font.Height") {
    Font.Height = value.AsInt();
  } else if (name == "Font.Name") {
    Font.Name = value.AsString();
  } else if (name == "Font.Style") {
    Font.Style = value.members;
  } else if (name == "PixelsPerInch") {
    PixelsPerInch = value.AsInt();
  } else if (name == "TextHeight") {
    TextHeight = value.AsInt();
  } else if (name == "HorzScrollBar.Visible" || name == "VertScrollBar.Visible") {
    value.AsBool();  // a form without scrolling content shows no scroll bars either way
  } else {
    TComponent::SetStoredProperty(name, value, context);
  }
}

}  // namespace lumek
