// The session's presence after its notices, the registration's retry and
// pairing, and the compositor's cloaking: all through the seam, since Wine 8
// sends no session notice and knows no cloaking.
#include <gtest/gtest.h>

#include <windows.h>
#include <dwmapi.h>
#include <wtsapi32.h>

#include <cwctype>
#include <string>

#include "framework/Platform.h"
#include "framework/SessionNotices.h"
#include "framework/WindowCloaking.h"
#include "tests/support/Recorder.h"

namespace lumek {
namespace {

// Each row continues from the presence the row before left.
TEST(SessionPresence, LockAndDisconnectEachKeepTheSessionAwayUntilUndone) {
  // Each row gives the WTS_* change fed in, carried as a WPARAM as AfterSessionChange takes it,
  // and whether the session must count as away once that change is applied.
  struct Row {
    const char* name;
    WPARAM change;
    bool away;
  } rows[] = {
      {"a logon changes nothing", WTS_SESSION_LOGON, false},
      {"locked", WTS_SESSION_LOCK, true},
      {"unlocked", WTS_SESSION_UNLOCK, false},
      {"switched to another user", WTS_CONSOLE_DISCONNECT, true},
      {"locked meanwhile", WTS_SESSION_LOCK, true},
      {"back at the console, still locked", WTS_CONSOLE_CONNECT, true},
      {"unlocked at last", WTS_SESSION_UNLOCK, false},
      {"a remote desktop gone", WTS_REMOTE_DISCONNECT, true},
      {"a remote control changes nothing", WTS_SESSION_REMOTE_CONTROL, true},
      {"connected again", WTS_REMOTE_CONNECT, false},
  };
  // A default presence must not be away, since the first row, a logon, expects Away() to be false.
  SessionPresence presence;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // AfterSessionChange returns a new presence, and assigning it back carries lock and disconnect
    // forward. For example, after "locked" and then "switched to another user", reconnecting at
    // the console still leaves the session away because the lock is not yet undone.
    presence = AfterSessionChange(presence, row.change);
    EXPECT_EQ(presence.Away(), row.away);
  }
}

// The lambdas handed to the seam capture nothing, so the state they share with the test lives in
// static inline members, and the test resets it before use.
struct SessionCalls {
  static inline int registerTries = 0;
  // The number of upcoming register calls that fail before one succeeds.
  static inline int failuresLeft = 0;
  static inline HWND unregistered = nullptr;
  static inline int unregisters = 0;
};

// Windows: at logon the registration fails with RPC_S_INVALID_BINDING until
// the session's services have started.
TEST(SessionNotices, AFailedRegistrationIsTriedAgainAndEachOneThatHeldIsUndone) {
  test::CallRecorder recorder;
  SessionCalls::registerTries = 0;
  // Two failures, then success: Register must return false, false, true. A fourth call must not
  // reach the platform, so registerTries ends at 3.
  SessionCalls::failuresLeft = 2;
  SessionCalls::unregisters = 0;
  Platform().WTSRegisterSessionNotification = [](HWND, DWORD flags) -> BOOL {
    EXPECT_EQ(flags, static_cast<DWORD>(NOTIFY_FOR_THIS_SESSION));
    ++SessionCalls::registerTries;
    // Post-decrement: with 2 left, the first two calls see 2 and 1 and fail, and the third sees 0
    // and succeeds. Later calls see negative values and also succeed.
    if (SessionCalls::failuresLeft-- > 0) {
      ::SetLastError(RPC_S_INVALID_BINDING);
      return FALSE;
    }
    return TRUE;
  };
  Platform().WTSUnRegisterSessionNotification = [](HWND window) -> BOOL {
    SessionCalls::unregistered = window;
    ++SessionCalls::unregisters;
    return TRUE;
  };
  // The handle is never used as a window; only its value is compared when unregistering.
  const HWND window = reinterpret_cast<HWND>(0x1230);
  {
    SessionNotices notices(window);
    EXPECT_FALSE(notices.Register());
    EXPECT_FALSE(notices.Register());
    EXPECT_TRUE(notices.Register());
    EXPECT_TRUE(notices.Register());
    EXPECT_EQ(SessionCalls::registerTries, 3) << "a registration that held was made again";
    EXPECT_EQ(SessionCalls::unregisters, 0);
  }
  // Leaving the scope must unregister exactly once, and for the same window that registered.
  EXPECT_EQ(SessionCalls::unregisters, 1);
  EXPECT_EQ(SessionCalls::unregistered, window);
  // The single Register call in the next scope fails, so that object never held a registration.
  SessionCalls::failuresLeft = 1;
  { SessionNotices never(window); never.Register(); }
  EXPECT_EQ(SessionCalls::unregisters, 1) << "a registration that never held was undone";
}

TEST(WindowCloaking, OnlyAWindowTheCompositorSaysIsCloakedIs) {
  test::CallRecorder recorder;
  // Static, so the captureless lambda can read what each row sets.
  static HRESULT answer;
  static DWORD reason;
  Platform().DwmGetWindowAttribute = [](HWND, DWORD attribute, PVOID value, DWORD size) -> HRESULT {
    EXPECT_EQ(attribute, static_cast<DWORD>(DWMWA_CLOAKED));
    EXPECT_EQ(size, sizeof(DWORD));
    // The value is written only on success. Failing rows carry DWM_CLOAKED_SHELL as reason, so a
    // caller that read the DWORD anyway would wrongly report the window as cloaked.
    if (SUCCEEDED(answer)) *static_cast<DWORD*>(value) = reason;
    return answer;
  };
  struct Row {
    const char* name;
    HRESULT answer;
    DWORD reason;
    // Any of the three nonzero reasons counts as cloaked; a failed query counts as not cloaked.
    bool cloaked;
  } rows[] = {
      {"not cloaked", S_OK, 0, false},
      {"cloaked by its program", S_OK, DWM_CLOAKED_APP, true},
      {"cloaked by the shell (another virtual desktop)", S_OK, DWM_CLOAKED_SHELL, true},
      {"cloaked with its owner", S_OK, DWM_CLOAKED_INHERITED, true},
      {"Wine 8: the attribute is not implemented", E_NOTIMPL, DWM_CLOAKED_SHELL, false},
      {"a window already gone", E_HANDLE, DWM_CLOAKED_SHELL, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    answer = row.answer;
    reason = row.reason;
    EXPECT_EQ(WindowCloaked(reinterpret_cast<HWND>(0x4560)), row.cloaked);
  }
}

// Neither library is one Windows always takes from the system directory: a
// copy planted beside the exe must not be the one loaded.
TEST(PlatformLibraries, TheCompositorAndSessionLibrariesComeFromTheSystemDirectory) {
  DWORD cloaked = 0;
  // Both real calls are made only so the seam loads dwmapi.dll and wtsapi32.dll; their results are
  // ignored.
  RealPlatform().DwmGetWindowAttribute(::GetDesktopWindow(), DWMWA_CLOAKED, &cloaked, sizeof cloaked);
  RealPlatform().WTSUnRegisterSessionNotification(nullptr);
  wchar_t system[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(length, 0u);
  for (const wchar_t* name : {L"dwmapi.dll", L"wtsapi32.dll"}) {
    // Narrows each wide character by truncation, which is enough for these ASCII library names.
    SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
    HMODULE module = ::GetModuleHandleW(name);
    ASSERT_NE(module, nullptr) << "the seam's first call loads it";
    wchar_t loaded[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(module, loaded, MAX_PATH), 0u);
    std::wstring expected = std::wstring(system, length) + L"\\" + name;
    std::wstring actual = loaded;
    // Both paths are lower-cased before comparing, since Windows file names that differ only in
    // case name the same file.
    for (std::wstring* text : {&expected, &actual}) {
      for (wchar_t& c : *text) c = static_cast<wchar_t>(std::towlower(c));
    }
    EXPECT_EQ(actual, expected);
  }
}

}  // namespace
}  // namespace lumek
