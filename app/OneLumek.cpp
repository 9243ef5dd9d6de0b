/*
 * Keeps one Lumek per session: a session-wide mutex tells a start whether it is first, the first
 * marks its application window with a property and answers a registered message, and a later start
 * finds marked windows and posts that message to them.
 */
#include "app/OneLumek.h"

#include <cwchar>
#include <vector>

#include "framework/Application.h"
#include "framework/Platform.h"

namespace lumek {

const wchar_t kOneLumekMutexName[] = L"Local\\Lumek.OneLumek";

namespace {

constexpr wchar_t kRequestName[] = L"Lumek.ShowCrosshair";
constexpr wchar_t kMarkName[] = L"Lumek.SessionLumek";
constexpr wchar_t kApplicationClass[] = L"TApplication";
constexpr DWORD kLookAgainMs = 50;

UINT RequestMessage() { return ::RegisterWindowMessageW(kRequestName); }

// Called once for each top-level window; a class name longer than the buffer is cut short and so
// cannot equal the short name it is compared with.
BOOL CALLBACK CollectMarkedWindow(HWND window, LPARAM context) {
  wchar_t className[32] = {};
  ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
  if (std::wcscmp(className, kApplicationClass) == 0 && ::GetPropW(window, kMarkName)) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  }
  // TRUE keeps the enumeration going, so every marked window is gathered, not just the first.
  return TRUE;
}

std::vector<HWND> MarkedWindows() {
  std::vector<HWND> found;
  ::EnumWindows(CollectMarkedWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

SessionClaim::SessionClaim(const wchar_t* mutexName) {
  mutex_.reset(Platform().CreateMutexW(nullptr, FALSE, mutexName));
  // Read at once, before any other call can overwrite the creation's error.
  const DWORD error = ::GetLastError();
  // A mutex of another user's Lumek in this session is refused to this one.
  held_ = mutex_ ? error != ERROR_ALREADY_EXISTS : error != ERROR_ACCESS_DENIED;
}

SecondStartAnswer::SecondStartAnswer(TApplication& application, std::function<void()> showCrosshair)
    : application_(application), window_(application.Handle()) {
  const UINT request = RequestMessage();
  application_.HookMainWindow(this, [request, showCrosshair](TMessage& message) {
    // A request of zero means the message could not be registered; then nothing is taken as a
    // request and every message passes on.
    if (!request || message.Msg != request) return false;
    if (showCrosshair) showCrosshair();
    return true;
  });
  ::SetPropW(window_, kMarkName, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
}

SecondStartAnswer::~SecondStartAnswer() {
  // A window's properties must be gone before the window is.
  ::RemovePropW(window_, kMarkName);
  application_.UnhookMainWindow(this);
}

bool AskRunningLumekToShowCrosshair(DWORD waitMs) {
  const UINT request = RequestMessage();
  if (!request) return false;
  const DWORD start = ::GetTickCount();
  for (;;) {
    const std::vector<HWND> running = MarkedWindows();
    // The request goes to every marked window before the function returns true.
    for (HWND window : running) ::PostMessageW(window, request, 0, 0);
    if (!running.empty()) return true;
    // Unsigned subtraction stays right across the tick count's wrap: start 0xFFFFFFF0 and now 0x10
    // give 32 ms.
    if (::GetTickCount() - start >= waitMs) return false;
    ::Sleep(kLookAgainMs);
  }
}

}  // namespace lumek
