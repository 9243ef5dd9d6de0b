/*
 * Holds the single application object, which unit registration creates at start-up and deletes at
 * shut-down, together with its hidden pop-up window, message loop and exception reporting. The
 * window's messages pass first through the registered hooks, then through the built-in handling of
 * WM_NULL, WM_CLOSE and WM_ENDSESSION. Run shows the main form as ShowState asks and pumps with
 * HandleMessage until WM_QUIT or the end of the session sets the terminated flag. When the queue
 * is empty, Idle runs the calls workers have queued before it waits. TaskWindowsDisabled keeps the
 * thread's other windows disabled while a message box shows.
 */
#include "framework/Application.h"

#include <algorithm>

#include "framework/Foreground.h"
#include "framework/Forms.h"
#include "framework/Platform.h"
#include "framework/TextRules.h"
#include "framework/Units.h"

namespace lumek {

TApplication* Application = nullptr;

namespace {

constexpr DWORD kApplicationWindowStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

void InitializeApplicationUnit() { Application = new TApplication(); }

void FinalizeApplicationUnit() {
  delete Application;
  Application = nullptr;
}

void FinishApplication() {
  if (Application) Application->Finish();
}

const UnitRegistration kApplicationUnit(10, InitializeApplicationUnit, FinalizeApplicationUnit);

}  // namespace

// Grows the buffer until the path fits: it starts at MAX_PATH + 1 = 261 units, and a result of 261
// counts as cut, so the buffer doubles to 522, then 1044, and so on, up to 32768 at most.
std::wstring ModuleFileName(bool* complete) {
  // The longest path the platform can hand out, in UTF-16 units.
  constexpr DWORD kLongestPath = 32768;
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    DWORD length = Platform().GetModuleFileNameW(nullptr, buffer.data(), size);
    // A cut-off path fills the whole buffer, and some platforms then leave no
    // terminator: the length reported is all that is read.
    const bool cut = length >= size;
    // Stops when the path fit or the buffer is already the longest size. A cut path at 32768 comes
    // back truncated with complete false, and a failed call (length 0) comes back empty with
    // complete false.
    if (!cut || size >= kLongestPath) {
      if (complete) *complete = length > 0 && !cut;
      buffer.resize(std::min(length, size));
      return buffer;
    }
    buffer.resize(std::min<size_t>(buffer.size() * 2, kLongestPath));
  }
}

TApplication::TApplication() : TComponent(nullptr) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconW(instance, L"MAINICON");
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = L"TApplication";
  ::RegisterClassW(&windowClass);

  title_ = ApplicationCaptionFromFileName(ExtractFileName(ModuleFileName()));
  procedure_ = BoundWindowProc([this](HWND window, TMessage& message) { WindowMessage(window, message); });
  // The window sits at the screen's centre with zero size; it is never given a visible extent.
  window_ = CreateBoundWindow(procedure_, 0, L"TApplication", title_.c_str(), kApplicationWindowStyle,
                              Platform().GetSystemMetrics(SM_CXSCREEN) / 2,
                              Platform().GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr);
  // The system menu keeps only minimize, restore and close: maximize, size and move are removed.
  HMENU systemMenu = ::GetSystemMenu(window_, FALSE);
  ::DeleteMenu(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND);
  ::DeleteMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
  ::DeleteMenu(systemMenu, SC_MOVE, MF_BYCOMMAND);
}

TApplication::~TApplication() {
  DestroyComponents();
  if (window_) {
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
    ::DestroyWindow(window_);
    window_ = nullptr;
  }
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::wstring& title) {
  title_ = title;
  ::SetWindowTextW(window_, title_.c_str());
}

void TApplication::BecomeMainFormIfFirst(TObject* created) {
  auto* form = dynamic_cast<TForm*>(created);
  if (!mainForm_ && form) {
    form->WindowHandle();
    mainForm_ = form;
  }
}

void TApplication::Run() {
  running_ = true;
  // Run registers Finish to happen at exit even when there is no main form and the loop is
  // skipped.
  AddExitProcedure(FinishApplication);
  if (!mainForm_) return;
  if (ShowState == SW_SHOWMAXIMIZED) mainForm_->SetWindowState(TWindowState::wsMaximized);
  if (ShowState == SW_SHOWMINNOACTIVE) mainForm_->SetWindowState(TWindowState::wsMinimized);
  if (ShowMainForm) {
    if (mainForm_->WindowState() == TWindowState::wsMinimized) {
      // For a minimized start, the application window is shown minimized without activation
      // instead of the form.
      Platform().ShowWindow(window_, SW_SHOWMINNOACTIVE);
    } else {
      mainForm_->SetVisible(true);
    }
  }
  // Exceptions thrown while a message is handled are reported, and the loop goes on until the
  // terminated flag is set.
  do {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  } while (!Terminated());
}

void TApplication::Terminate() {
  for (auto& procedure : TerminateProcedures) {
    // Any procedure that answers false cancels the request, and no quit message is posted.
    if (!procedure()) return;
  }
  ::PostQuitMessage(0);
}

bool TApplication::ProcessMessage(MSG& message) {
  if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT is never dispatched; it only sets the flag that ends Run's loop.
  if (message.message == WM_QUIT) {
    terminated_.store(true);
  } else {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return true;
}

void TApplication::HandleMessage() {
  MSG message;
  if (!ProcessMessage(message)) Idle();
}

void TApplication::ProcessMessages() {
  MSG message;
  while (ProcessMessage(message)) {
  }
}

void TApplication::Idle() {
  bool ranQueuedCall = SynchronizeHook && SynchronizeHook();
  // A call that ran may have queued more work; look at the queue again before sleeping.
  if (!ranQueuedCall) ::WaitMessage();
}

void TApplication::HookMainWindow(const void* key, WindowHook hook) { hooks_.push_back(Hook{key, std::move(hook)}); }

// Removes every hook registered under the key, duplicates included.
void TApplication::UnhookMainWindow(const void* key) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [key](const Hook& h) { return h.key == key; }),
               hooks_.end());
}

void TApplication::WindowMessage(HWND window, TMessage& message) {
  // A hook may unhook itself (or another) while it runs: walk a copy.
  std::vector<Hook> hooks = hooks_;
  for (Hook& hook : hooks) {
    if (hook.hook(message)) return;
  }
  switch (message.Msg) {
    // WM_NULL serves as the wake-up that runs the synchronized calls workers queued.
    case WM_NULL:
      if (SynchronizeHook) SynchronizeHook();
      return;
    case WM_CLOSE:
      // Closing goes through the main form's close request rather than default handling.
      if (mainForm_) mainForm_->RequestClose();
      return;
    case WM_ENDSESSION:
      // A nonzero WParam means the session really ends; the flag is set directly, without a quit
      // message.
      if (message.WParam) {
        if (OnEndSession) OnEndSession(this);
        terminated_.store(true);
      }
      return;
    default:
      DefaultHandling(window, message);
  }
}

void TApplication::HandleException(TObject* sender) {
  ForegroundReturn foregroundReturn;
  // Must be called inside a catch block, because the bare throw rethrows the exception being
  // handled. Any mouse capture is cancelled first, and EAbort is swallowed silently.
  if (HWND capture = ::GetCapture()) ::SendMessageW(capture, WM_CANCELMODE, 0, 0);
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& exception) {
    if (OnException) {
      OnException(sender, exception);
    } else {
      ShowException(exception);
    }
  } catch (const std::exception& exception) {
    // Not a framework exception: the run-time's own error box.
    Platform().MessageBoxW(nullptr, Utf8ToWide(exception.what()).c_str(), L"Runtime error",
                           MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
    Platform().MessageBoxW(nullptr, L"Unknown exception", L"Runtime error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
}

void TApplication::ShowException(const Exception& exception) {
  ShowMessageBox(ExceptionBoxText(exception.Message()), MB_OK | MB_ICONSTOP);
}

int TApplication::ShowMessageBox(const std::wstring& text, UINT type) {
  // Active window and focus are read before the thread's windows are disabled, and they are
  // restored only if those windows still exist.
  HWND active = ::GetActiveWindow();
  HWND focus = ::GetFocus();
  int chosen = 0;
  {
    TaskWindowsDisabled disabled;
    chosen = Platform().MessageBoxW(window_, text.c_str(), title_.c_str(), type);
  }
  if (active && ::IsWindow(active)) ::SetActiveWindow(active);
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  return chosen;
}

void TApplication::Finish() {
  ::ShowOwnedPopups(window_, FALSE);
  MarkDestroying();
  DestroyComponents();
}

void HandleExceptionAtBoundary() {
  // Does nothing before the unit starts or after it shuts down.
  if (Application) {
    Application->HandleException(nullptr);
  }
}

namespace {

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM context) {
  // Collects only windows that are both visible and enabled; returning TRUE keeps the enumeration
  // going.
  if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  }
  return TRUE;
}

}  // namespace

TaskWindowsDisabled::TaskWindowsDisabled() {
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled_));
  for (HWND window : disabled_) Platform().EnableWindow(window, FALSE);
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
  for (HWND window : disabled_) {
    // Only the windows this object disabled are enabled again, and any destroyed meanwhile are
    // skipped.
    if (::IsWindow(window)) Platform().EnableWindow(window, TRUE);
  }
}

}  // namespace lumek
