/*
 * Shows the application's icon in the shell notification area and turns the shell's callback
 * messages into component events. A hidden notify window receives three kinds of message: the tray
 * callback, the TaskbarCreated broadcast and the add-retry timer. NewWndProc routes them, and
 * Notified maps each callback through TrayNotificationFor to click, mouse, key-select or
 * context-menu events. Activating hides the application window and taskbar button, adds the icon
 * (retrying every second while the shell refuses) and starts the animation timer; deactivating
 * reverses each step. Animation runs on either a pooled application timer or an owned THiTimer,
 * and each tick draws the next image-list frame into the icon.
 */
#include "tray/TrayIcon.h"

#include <windowsx.h>

#include <cwchar>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/Platform.h"
#include "framework/Strings.h"
#include "framework/TextRules.h"
#include "timers/HiTimer.h"
#include "timers/TimerPool.h"

namespace lumek {

namespace {

// The one icon id this component adds; Notified ignores callbacks carrying any other id.
constexpr UINT kTrayIconId = 0;
// Id of the notify window's own SetTimer for add retries; NewWndProc matches WM_TIMER's WParam
// against it.
constexpr UINT_PTR kAddRetryTimerId = 1;
constexpr UINT kAddRetryPeriodMs = 1000;
// Side in pixels of the bitmap each animation frame is drawn into before it becomes an icon.
constexpr int kFrameSize = 16;

// Explorer broadcasts this when it (re)creates the notification area.
UINT TaskbarCreatedMessage() {
  // Registered on the first call only; the function-local static returns the same id to every
  // later call.
  static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

// The notification area draws its icons at the small-icon size of the
// primary monitor's scaling: 16 px at 100 %, 20 at 125 %, 24 at 150 %, 32 at 200 %.
int TrayIconWidth() { return Platform().GetSystemMetricsForDpi(SM_CXSMICON, Screen->PrimaryDpi()); }

// Below major version 4 the platform has no notification area.
bool PlatformHasNotificationArea() { return LOBYTE(LOWORD(::GetVersion())) >= 4; }

// Only Alt is read from the keyboard, by the sign of GetKeyState (negative while held); no other
// modifier is reported.
TShiftState NotificationShift(bool doubleClick) {
  TShiftState shift;
  if (Platform().GetKeyState(VK_MENU) < 0) shift.bits |= TShiftState::ssAlt;
  if (doubleClick) shift.bits |= TShiftState::ssDouble;
  return shift;
}

// Null when there is no root or no component of that name yet, so the caller can defer the lookup
// to Loaded; a component of another class is a form error at once.
template <typename Wanted>
Wanted* FindStoredReference(TComponent* root, const std::string& name) {
  TComponent* found = root ? root->FindComponent(name) : nullptr;
  if (!found) return nullptr;
  auto* wanted = dynamic_cast<Wanted*>(found);
  if (!wanted) throw EStoredFormError(name + " is of the wrong class");
  return wanted;
}

}  // namespace

// Builds the record for every Shell_NotifyIconW call; the icon handle and hint are borrowed for
// the call, not owned by the record.
NOTIFYICONDATAW TrayIconRecord(HWND notifyWindow, HICON icon, const std::wstring& hint) {
  NOTIFYICONDATAW record{};
  record.cbSize = sizeof record;
  record.hWnd = notifyWindow;
  record.uID = kTrayIconId;
  // Under version 4 the shell shows no tooltip of its own unless asked to.
  record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  record.uCallbackMessage = kTrayCallbackMessage;
  record.hIcon = icon;
  // Read by NIM_SETVERSION only; every other request leaves the union alone without NIF_INFO.
  record.uVersion = NOTIFYICON_VERSION_4;
  // The tip field holds 128 units, NUL included; a surrogate pair is never cut in two.
  constexpr size_t kTipUnits = ARRAYSIZE(record.szTip);
  size_t length = 0;
  // A character is taken only while the total stays below 128, which leaves room for the NUL: with
  // 200 single-unit characters 127 are copied, and with a two-unit character starting at unit 126,
  // 126 + 2 is not below 128, so 126 are copied.
  while (length < hint.size() && length + CharacterLength(hint, length) < kTipUnits) {
    length += CharacterLength(hint, length);
  }
  // wmemcpy writes no terminator; the value-initialised record already holds zero at
  // szTip[length].
  std::wmemcpy(record.szTip, hint.data(), length);
  return record;
}

// The event is LPARAM's low word and the icon id its high word; WPARAM packs the anchor's x and y.
TrayNotification DecodeTrayNotification(WPARAM wParam, LPARAM lParam) {
  TrayNotification notification;
  notification.event = LOWORD(lParam);
  notification.iconId = HIWORD(lParam);
  // Signed: on a monitor left of or above the primary one the anchor is negative.
  notification.anchor = POINT{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)};
  return notification;
}

// Keyboard select and context menu set only an anchor and return; NIN_SELECT and unknown events
// return an empty action. Mouse events fall through to the second switch, which picks the button,
// left by default. Example: WM_RBUTTONDOWN gives Mouse::Down, popupMenu true and mbRight;
// WM_LBUTTONDBLCLK gives Down with dblClick, and its shift carries ssDouble.
TrayNotificationAction TrayNotificationFor(UINT event) {
  using Mouse = TrayNotificationAction::Mouse;
  using Anchor = TrayNotificationAction::Anchor;
  TrayNotificationAction action;
  switch (event) {
    case NIN_KEYSELECT:
      action.anchor = Anchor::KeySelect;
      return action;
    case WM_CONTEXTMENU:
      action.anchor = Anchor::ContextMenu;
      return action;
    case NIN_SELECT:
      // Sent after every left release: the presses themselves were reported already.
      return action;
    case WM_MOUSEMOVE:
      action.mouse = Mouse::Move;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      action.mouse = Mouse::Down;
      action.popupMenu = event == WM_RBUTTONDOWN;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      action.click = true;
      action.mouse = Mouse::Up;
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      action.dblClick = true;
      action.mouse = Mouse::Down;
      action.doubleClickMember = true;
      break;
    default:
      return action;
  }
  switch (event) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      action.button = TMouseButton::mbRight;
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      action.button = TMouseButton::mbMiddle;
      break;
    default:
      action.button = TMouseButton::mbLeft;
  }
  return action;
}

// Rounds up to a multiple of 50 ms: 1 becomes 50, 120 becomes 150, 0 stays 0, and 65500 stays
// 65500; 65501 would round to 65550, which is above 0xFFFF, so it is returned as given.
uint16_t PoolTimerInterval(uint16_t interval) {
  constexpr uint32_t kBase = 50;
  uint32_t rounded = (interval + kBase - 1) / kBase * kBase;
  // Above 65500 the next multiple leaves 16 bits: the item gets the value unrounded.
  return rounded > 0xFFFF ? interval : static_cast<uint16_t>(rounded);
}

// Each callback captures this; the notify window hands every message to NewWndProc.
TTrayIcon::TTrayIcon(TComponent* owner)
    : TWndProcComponent(owner),
      icon_(std::make_unique<TIcon>()),
      notifyWindow_([this](HWND, TMessage& message) { NewWndProc(message); }),
      imageListLink_(std::make_unique<TChangeLink>()) {
  icon_->OnChange = [this](TObject* sender) { IconChanged(sender); };
  imageListLink_->OnChange = [this](TObject* sender) { GetIMLChange(sender); };
}

// The animation timer goes first so no later tick reaches this object. The change link's handler
// is cleared before the link is freed. The retry timer is killed and NIM_DELETE sent while the
// notify window, whose handle both use, still exists.
TTrayIcon::~TTrayIcon() {
  DeActivateTimer(timerMode_);
  imageListLink_->OnChange = nullptr;
  imageListLink_.reset();
  StopAddRetry();
  // Whether or not the application ever cleared Active, the icon goes.
  hint_.clear();
  NotifyIcon(NIM_DELETE);
  notifyWindow_.Destroy();
  icon_.reset();
}

// At design time nothing reaches the shell and the call reports success; otherwise the result is
// whether the shell accepted the request.
bool TTrayIcon::NotifyIcon(DWORD request) {
  if (IsDesigning()) return true;
  NOTIFYICONDATAW record = TrayIconRecord(NotifyWindow(), icon_ ? icon_->HandleAt(TrayIconWidth()) : nullptr, hint_);
  return Platform().Shell_NotifyIconW(request, &record) != FALSE;
}

// Re-sends the icon only when the held handle's width differs from the current tray width, e.g. 16
// px held after the primary monitor moves to 150 % (24 px).
void TTrayIcon::FollowDpi() {
  if (active_ && !IsDesigning() && icon_->HandleWidth() != TrayIconWidth()) NotifyIcon(NIM_MODIFY);
}

// Without a notification area, and for an unchanged value, nothing happens at all.
void TTrayIcon::SetActive(bool value) {
  if (!PlatformHasNotificationArea()) return;
  if (value == active_) return;
  active_ = value;
  // While loading only the value counts: Loaded acts on it, and a stored
  // false must neither unhook the owner nor show the application window.
  if (IsDesigning() || IsLoading()) return;
  if (value) {
    SetEnabled(true);
    Application->ShowMainForm = false;
    Application->NoTaskbarButton = true;
    Platform().ShowWindow(Application->Handle(), SW_HIDE);
    Application->ProcessMessages();
    // ActivateTimer must come before EnableTimer, which does nothing while no timer exists; both
    // do nothing unless Animated.
    ActivateTimer();
    AddIconOrRetry();
    EnableTimer(true);
  } else {
    SilentRemove();
    Application->ShowMainForm = true;
    Application->NoTaskbarButton = false;
    Platform().ShowWindow(Application->Handle(), SW_SHOWNORMAL);
    StopAddRetry();
    NotifyIcon(NIM_DELETE);
    DeActivateTimer(timerMode_);
  }
}

// Returns whether the shell accepted the request to give keyboard focus back to the icon.
bool TTrayIcon::ReturnFocusToTray() { return NotifyIcon(NIM_SETFOCUS); }

void TTrayIcon::AddIconOrRetry() {
  if (NotifyIcon(NIM_ADD)) {
    // The shell forgets the version with the icon: each add asks for it again.
    NotifyIcon(NIM_SETVERSION);
    return;
  }
  // At logon the shell may not be up yet: try again later without holding the loop.
  if (!addRetryPending_ && ::SetTimer(NotifyWindow(), kAddRetryTimerId, kAddRetryPeriodMs, nullptr)) {
    addRetryPending_ = true;
  }
}

// For an icon the shell may already hold: when the add is refused a modify is tried, and false
// comes back only when both are refused.
bool TTrayIcon::AddOrUpdateIcon() {
  if (!NotifyIcon(NIM_ADD) && !NotifyIcon(NIM_MODIFY)) return false;
  // A held icon may be one whose timed-out add never got its version.
  NotifyIcon(NIM_SETVERSION);
  return true;
}

void TTrayIcon::StopAddRetry() {
  if (!addRetryPending_) return;
  ::KillTimer(NotifyWindow(), kAddRetryTimerId);
  addRetryPending_ = false;
}

// Resolves references whose components did not exist yet when read, in the root saved by
// SetStoredProperty; a name still not found now is a form error.
void TTrayIcon::Loaded() {
  TWndProcComponent::Loaded();
  if (!pendingPopupMenu_.empty()) {
    TPopupMenu* menu = FindStoredReference<TPopupMenu>(pendingRoot_, pendingPopupMenu_);
    if (!menu) throw EStoredFormError("no component " + pendingPopupMenu_);
    pendingPopupMenu_.clear();
    SetPopUpMenu(menu);
  }
  if (!pendingImageList_.empty()) {
    TCustomImageList* list = FindStoredReference<TCustomImageList>(pendingRoot_, pendingImageList_);
    if (!list) throw EStoredFormError("no component " + pendingImageList_);
    pendingImageList_.clear();
    SetImageList(list);
  }
  // Active was only stored while loading; clearing it first keeps SetActive from returning on an
  // unchanged value.
  if (active_) {
    active_ = false;
    SetActive(true);
  }
}

void TTrayIcon::SetHint(const std::wstring& value) {
  // While loading, an equal value is not skipped.
  if (value == hint_ && !IsLoading()) return;
  hint_ = value;
  if (active_) NotifyIcon(NIM_MODIFY);
}

void TTrayIcon::SetIcon(const TIcon& value) { icon_->Assign(value); }

void TTrayIcon::IconChanged(TObject*) {
  if (!IsDesigning() && active_) NotifyIcon(NIM_MODIFY);
}

void TTrayIcon::SetPopUpMenu(TPopupMenu* value) {
  if (value == popupMenu_) return;
  popupMenu_ = value;
  // FreeNotification makes Notification clear popupMenu_ when the menu is destroyed.
  if (value) value->FreeNotification(this);
}

void TTrayIcon::Notification(TComponent* component, TOperation operation) {
  TWndProcComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == popupMenu_) popupMenu_ = nullptr;
  // The image list goes through SetImageList so its change link is unregistered too.
  if (component == imageList_) SetImageList(nullptr);
}

void TTrayIcon::NewWndProc(TMessage& message) {
  if (message.Msg == kTrayCallbackMessage) {
    Notified(DecodeTrayNotification(message.WParam, message.LParam));
    return;
  }
  // Handled only while active and not at design time; otherwise the broadcast falls to default
  // handling.
  if (message.Msg == TaskbarCreatedMessage() && active_ && !IsDesigning()) {
    // A restarted shell has forgotten every icon.
    if (AddOrUpdateIcon()) {
      StopAddRetry();
    } else {
      AddIconOrRetry();
    }
    return;
  }
  if (message.Msg == WM_TIMER && message.WParam == kAddRetryTimerId) {
    // A WM_TIMER already queued when StopAddRetry killed the timer is dropped here.
    if (!addRetryPending_) return;
    // A timed-out add may have landed after all: then the icon only needs updating.
    if (AddOrUpdateIcon()) StopAddRetry();
    return;
  }
  DefaultHandling(NotifyWindow(), message);
}

void TTrayIcon::Notified(const TrayNotification& notification) {
  if (notification.iconId != kTrayIconId) return;
  // The mouse events and the popup use this cursor position, not the notification's anchor, which
  // only the key-select and context-menu events pass on.
  Platform().GetCursorPos(&lastCursorPos_);
  TrayNotificationAction action = TrayNotificationFor(notification.event);
  switch (action.anchor) {
    case TrayNotificationAction::Anchor::KeySelect:
      if (OnKeySelect) OnKeySelect(this, notification.anchor.x, notification.anchor.y);
      return;
    case TrayNotificationAction::Anchor::ContextMenu:
      if (OnContextMenu) OnContextMenu(this, notification.anchor.x, notification.anchor.y);
      return;
    case TrayNotificationAction::Anchor::None:
      break;
  }
  if (action.mouse == TrayNotificationAction::Mouse::None) return;
  TShiftState shift = NotificationShift(action.doubleClickMember);
  const int x = lastCursorPos_.x;
  const int y = lastCursorPos_.y;
  // Order per notification: double click, then click, then the mouse event, then the popup menu on
  // a right press.
  if (action.dblClick && OnDblClick) OnDblClick(this);
  if (action.click && OnClick) OnClick(this);
  switch (action.mouse) {
    case TrayNotificationAction::Mouse::Move:
      if (OnMouseMove) OnMouseMove(this, shift, x, y);
      break;
    case TrayNotificationAction::Mouse::Down:
      if (OnMouseDown) OnMouseDown(this, action.button, shift, x, y);
      break;
    case TrayNotificationAction::Mouse::Up:
      if (OnMouseUp) OnMouseUp(this, action.button, shift, x, y);
      break;
    case TrayNotificationAction::Mouse::None:
      break;
  }
  if (action.popupMenu && popupMenu_) OpenOwnPopupMenu();
}

// OnPopUp and the pumped messages may clear or replace popupMenu_ (a destroyed menu is cleared by
// Notification), so it is looked at again afterwards.
void TTrayIcon::OpenOwnPopupMenu() {
  if (OnPopUp) OnPopUp(this);
  Application->ProcessMessages();
  if (!popupMenu_) return;
  popupMenu_->SetPopupComponent(this);
  popupMenu_->PopupAt(lastCursorPos_.x, lastCursorPos_.y);
}

// Hides both the application window and, if there is one, the owner form.
void TTrayIcon::HideIntoTray() {
  Platform().ShowWindow(Application->Handle(), SW_HIDE);
  if (TForm* form = GetOwnerForm()) form->SetVisible(false);
}

void TTrayIcon::WndProc(TMessage& message) {
  if (message.Msg == WM_SYSCOMMAND && !OwnerWindowGone()) {
    // The whole parameter counts: the platform's four low bits are not masked off.
    if (message.WParam == SC_MINIMIZE) {
      // The minimize is handled first, then the window is hidden unless ShowMinimizedIcon.
      TWndProcComponent::WndProc(message);
      if (!ShowMinimizedIcon) HideIntoTray();
      return;
    }
    // With NoClose while active the close is swallowed and the window is only hidden; otherwise it
    // passes on.
    if (message.WParam == SC_CLOSE && NoClose && active_) {
      HideIntoTray();
      return;
    }
  }
  TWndProcComponent::WndProc(message);
}

// Animation.

void TTrayIcon::SetAnimated(bool value) {
  if (value == animated_) return;
  animated_ = value;
  // Turning animation on creates and enables the timer; turning it off destroys the timer of the
  // current mode.
  if (value) {
    ActivateTimer();
    EnableTimer(true);
  } else {
    DeActivateTimer(timerMode_);
  }
}

void TTrayIcon::SetImageList(TCustomImageList* value) {
  // The link's Sender is the list it is registered with; it is unregistered before the new list,
  // or none for null, takes its place, and GetIMLChange then reports the change.
  if (imageListLink_->Sender()) imageListLink_->Sender()->UnRegisterChanges(imageListLink_.get());
  imageList_ = value;
  if (value) {
    value->RegisterChanges(imageListLink_.get());
    value->FreeNotification(this);
  }
  GetIMLChange(nullptr);
}

void TTrayIcon::GetIMLChange(TObject*) { Change(); }

void TTrayIcon::SetTimerMode(TTimerMode value) {
  if (value == timerMode_) return;
  // While loading only the mode is stored. Afterwards the old mode's timer is destroyed and the
  // new one created, but not enabled here.
  if (IsLoading()) {
    timerMode_ = value;
    return;
  }
  DeActivateTimer(timerMode_);
  timerMode_ = value;
  ActivateTimer();
}

// Applied by the next EnableTimer(true), which passes it to either kind of timer.
void TTrayIcon::SetInterval(uint16_t value) { interval_ = value; }

void TTrayIcon::SetThreadPriority(TThreadPriority value) { threadPriority_ = value; }

void TTrayIcon::ActivateTimer() {
  if (!animated_) return;
  // Pool mode rounds the interval and writes it back, then keeps the new item disabled until
  // EnableTimer; id 0 means the pool had no timer to give.
  if (timerMode_ == TTimerMode::tmGlobalTimer) {
    if (poolTimerId_ != 0) return;
    interval_ = PoolTimerInterval(interval_);
    poolTimerId_ = AppServices->AddTimer(interval_, [this](TObject* sender) { GetTimer(sender); });
    if (poolTimerId_ == 0) throw EOutOfResources(LoadMessage(IDS_TIMER_UNAVAILABLE));
    AppServices->GetTimer(static_cast<uint16_t>(poolTimerId_))->SetEnabled(false);
    return;
  }
  if (frameTimer_) return;
  // tmThreaded runs the owned timer in thread mode, tmHiTimer in message mode; it starts disabled.
  frameTimer_ = new THiTimer(this);
  frameTimer_->SetOnTimer([this](TObject* sender) { GetTimer(sender); });
  frameTimer_->SetUseThread(timerMode_ == TTimerMode::tmThreaded);
}

void TTrayIcon::EnableTimer(bool value) {
  if (!animated_) return;
  // Each enable or disable restarts the animation at the first frame.
  frameIndex_ = 0;
  if (timerMode_ == TTimerMode::tmGlobalTimer) {
    TTimerItem* item = poolTimerId_ ? AppServices->GetTimer(static_cast<uint16_t>(poolTimerId_)) : nullptr;
    if (!item) return;
    if (value) item->SetInterval(interval_);
    item->SetEnabled(value);
    return;
  }
  if (!frameTimer_) return;
  if (value) {
    frameTimer_->SetInterval(interval_);
    frameTimer_->SetThreadPriority(threadPriority_);
  }
  frameTimer_->SetEnabled(value);
}

// Removes only the timer of `mode`, which callers pass as the mode being left; the AppServices
// check lets this run when the application services are gone.
void TTrayIcon::DeActivateTimer(TTimerMode mode) {
  if (mode == TTimerMode::tmGlobalTimer) {
    if (poolTimerId_ != 0 && AppServices) AppServices->RemoveTimer(static_cast<uint16_t>(poolTimerId_));
    poolTimerId_ = 0;
    return;
  }
  delete frameTimer_;
  frameTimer_ = nullptr;
}

// Draws frame frameIndex_ of list listNumber_ into a 16 x 16 bitmap, turns it into an icon and
// sends it straight to the shell, leaving icon_ alone; the frame icon is released once the call
// returns. The index wraps: with 3 images it runs 0, 1, 2, 0, and the first check also wraps it
// when the list shrank.
void TTrayIcon::GetTimer(TObject*) {
  if (!imageList_ || IsDesigning()) return;
  int count = imageList_->ItemCount(listNumber_);
  // An empty list has no frame to show; the tick waits for images.
  if (count == 0) return;
  if (frameIndex_ >= count) frameIndex_ = 0;
  UniqueGdiObject frame = CreateScreenBitmap(kFrameSize, kFrameSize);
  if (!frame) return;
  imageList_->GetBitmapItem(listNumber_, frameIndex_, static_cast<HBITMAP>(frame.get()));
  UniqueIcon icon = IconFromBitmap(static_cast<HBITMAP>(frame.get()), kFrameSize, kFrameSize);
  NOTIFYICONDATAW record = TrayIconRecord(NotifyWindow(), icon.get(), hint_);
  Platform().Shell_NotifyIconW(NIM_MODIFY, &record);
  ++frameIndex_;
  if (frameIndex_ >= count) frameIndex_ = 0;
}

// Stored properties.

void TTrayIcon::SetStoredProperty(const std::string& name, const StoredValue& value, StoredContext& context) {
  if (name == "Active") {
    SetActive(value.AsBool());
  } else if (name == "Hint") {
    SetHint(value.AsString());
  } else if (name == "Icon") {
    // The icon must be a resource reference; its name is widened and loaded as RC data.
    if (value.kind != StoredValue::Kind::Resource) throw EStoredFormError("icon resource expected for " + Name());
    TIcon stored;
    stored.LoadFromIconFile(LoadRcData(Utf8ToWide(value.text).c_str()));
    SetIcon(stored);
  } else if (name == "NoClose") {
    NoClose = value.AsBool();
  } else if (name == "ShowMinimizedIcon") {
    ShowMinimizedIcon = value.AsBool();
  } else if (name == "PopupMenu") {
    // A component found now is applied at once; otherwise the name and root wait for Loaded, with
    // one saved root shared by menu and image list.
    if (TPopupMenu* menu = FindStoredReference<TPopupMenu>(context.Root(), value.AsIdentifier())) {
      SetPopUpMenu(menu);
    } else {
      pendingRoot_ = context.Root();
      pendingPopupMenu_ = value.AsIdentifier();
    }
  } else if (name == "ImageList") {
    if (TCustomImageList* list = FindStoredReference<TCustomImageList>(context.Root(), value.AsIdentifier())) {
      SetImageList(list);
    } else {
      pendingRoot_ = context.Root();
      pendingImageList_ = value.AsIdentifier();
    }
  } else if (name == "TimerMode") {
    // The names are listed in the enum's order.
    SetTimerMode(StoredEnum<TTimerMode>(value, {"tmGlobalTimer", "tmHiTimer", "tmThreaded"}));
  } else if (name == "ThreadPriority") {
    SetThreadPriority(StoredEnum<TThreadPriority>(
        value, {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"}));
  } else if (name == "Interval") {
    int32_t interval = value.AsInt();
    // Interval must fit 16 bits and be at least 1.
    if (interval < 1 || interval > 0xFFFF) throw EStoredFormError("interval out of range for " + Name());
    SetInterval(static_cast<uint16_t>(interval));
  } else if (name == "Animated") {
    SetAnimated(value.AsBool());
  } else if (name == "OnClick") {
    OnClick = context.NotifyHandler(value);
  } else if (name == "OnDblClick") {
    OnDblClick = context.NotifyHandler(value);
  } else if (name == "OnPopUp") {
    OnPopUp = context.NotifyHandler(value);
  } else if (name == "OnMouseDown") {
    OnMouseDown = context.MouseHandler(value);
  } else if (name == "OnMouseUp") {
    OnMouseUp = context.MouseHandler(value);
  } else if (name == "OnMouseMove") {
    OnMouseMove = context.MouseMoveHandler(value);
  } else if (name == "OnKeySelect") {
    OnKeySelect = context.AnchorHandler(value);
  } else if (name == "OnContextMenu") {
    OnContextMenu = context.AnchorHandler(value);
  } else {
    TWndProcComponent::SetStoredProperty(name, value, context);
  }
}

// Makes both classes available to stored forms by name.
void RegisterTrayClasses() {
  RegisterStoredClass<TTrayIcon>("TTrayIcon");
  RegisterStoredClass<TImageList>("TImageList");
}

}  // namespace lumek
