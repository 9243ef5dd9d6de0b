/*
 * Loads comctl32 once per process and registers the hotkey, up-down and standard window classes
 * through its InitCommonControlsEx entry. It also reads any module's version through its
 * DllGetVersion entry. Both entries are looked up by name, so a module without one gives null or 0
 * instead of failing.
 */
#include "framework/CommonControls.h"

#include <commctrl.h>
#include <shlwapi.h>

namespace lumek {

namespace {

template <typename Function>
Function EntryOf(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

HMODULE LoadCommonControls() {
  HMODULE module = ::LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  auto initialize = EntryOf<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(module, "InitCommonControlsEx");
  if (!initialize) return nullptr;
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_HOTKEY_CLASS | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES;
  initialize(&classes);
  return module;
}

}  // namespace

HMODULE CommonControls() {
  // This is a function-local static, so loading and class registration run on the first call only,
  // and a failed load stays null for every later call.
  static HMODULE module = LoadCommonControls();
  return module;
}

DWORD ReportedModuleVersion(HMODULE module) {
  auto getVersion = EntryOf<HRESULT(CALLBACK*)(DLLVERSIONINFO*)>(module, "DllGetVersion");
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  if (!getVersion || FAILED(getVersion(&info))) return 0;
  // Version 6.16 gives MAKELONG(16, 6), which is 0x00060010.
  return MAKELONG(info.dwMinorVersion, info.dwMajorVersion);
}

}  // namespace lumek
