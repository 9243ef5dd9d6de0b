/*
 * Builds the process's table of platform calls and hands out two copies of it. Most entries
 * forward straight to the Windows function of the same name. Functions from winmm, comdlg32,
 * dwmapi, wtsapi32 and shcore, and a newer user32 export, go through wrappers instead: each loads
 * its library by full system path on first use, looks the function up once, and falls back to a
 * fixed failure value or an older call's answer when it is missing. RealPlatform keeps the built
 * table unchanged. Platform keeps a writable copy made from it, so an entry replaced there can
 * still forward to the real one.
 */
#include "framework/Platform.h"

#include <string>

namespace lumek {

namespace {

// Loads a library from the system directory by its full path, where a DLL
// planted beside the exe would not be found first.
HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t directory[MAX_PATH];
  UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
  // A return of 0 is a failure. A return of MAX_PATH or more is the size the buffer would need, so
  // the directory did not fit. In both cases nothing is loaded, rather than a truncated path.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(directory, length);
  path += L"\\";
  path += name;
  // With a full path, this flag makes the library's own dependencies be searched for from its
  // directory (the system one) rather than from the exe's.
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// winmm is not one of the DLLs Windows always takes from the system
// directory, so it is loaded from there on first use rather than imported.
HMODULE Winmm() {
  // Initialised once, at the first call. A failed load stays null for the rest of the process, and
  // every lookup through it then gives a null entry.
  static HMODULE module = LoadSystemLibrary(L"winmm.dll");
  return module;
}

// The common dialogs are loaded when the first one opens: imported, they
// and the libraries they pull in would be loaded at every start-up.
HMODULE CommonDialogs() {
  static HMODULE module = LoadSystemLibrary(L"comdlg32.dll");
  return module;
}

// Neither is one of the DLLs Windows always takes from the system directory.
HMODULE DesktopWindowManager() {
  static HMODULE module = LoadSystemLibrary(L"dwmapi.dll");
  return module;
}
HMODULE TerminalServices() {
  static HMODULE module = LoadSystemLibrary(L"wtsapi32.dll");
  return module;
}

// A null module gives a null entry without calling GetProcAddress. A name the library lacks gives
// null from GetProcAddress. The cast goes through void* to turn the FARPROC into the requested
// function type.
template <typename Function>
Function EntryOf(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

template <typename Function>
Function WinmmEntry(const char* name) {
  return EntryOf<Function>(Winmm(), name);
}

// The scaling calls of later Windows versions, looked up where the program runs: the exe
// still starts on Windows 7.
HRESULT CallGetDpiForMonitor(HMONITOR monitor, int dpiType, UINT* dpiX, UINT* dpiY) {
  // Both statics are resolved on the first call only, so the library is never loaded twice and a
  // missing export is not looked up again.
  static HMODULE shcore = LoadSystemLibrary(L"shcore.dll");
  static auto entry = EntryOf<HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*)>(shcore, "GetDpiForMonitor");
  if (entry) return entry(monitor, dpiType, dpiX, dpiY);
  // Without shcore's export, both axes come from the screen's device context, whatever `monitor`
  // or `dpiType` asks for, so every monitor reports the same DPI.
  HDC screen = ::GetDC(nullptr);
  // A failed GetDC leaves dpiX and dpiY unwritten and reports E_FAIL.
  if (!screen) return E_FAIL;
  *dpiX = static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSX));
  *dpiY = static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  return S_OK;
}

int CallGetSystemMetricsForDpi(int index, UINT dpi) {
  // user32 is imported by this file's direct calls, so it is already loaded; GetModuleHandleW
  // finds it without taking a reference. Where the export is missing, `dpi` is ignored and the
  // metric comes at the process's own DPI.
  static auto entry = EntryOf<int(WINAPI*)(int, UINT)>(::GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
  return entry ? entry(index, dpi) : ::GetSystemMetrics(index);
}

BOOL CallChooseColorW(LPCHOOSECOLORW request) {
  static auto entry = EntryOf<BOOL(WINAPI*)(LPCHOOSECOLORW)>(CommonDialogs(), "ChooseColorW");
  // Without comdlg32, this gives the same FALSE the dialog returns when it is closed without a
  // choice.
  return entry ? entry(request) : FALSE;
}

HRESULT CallDwmGetWindowAttribute(HWND window, DWORD attribute, PVOID value, DWORD size) {
  static auto entry =
      EntryOf<HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD)>(DesktopWindowManager(), "DwmGetWindowAttribute");
  return entry ? entry(window, attribute, value, size) : E_NOTIMPL;
}
BOOL CallWTSRegisterSessionNotification(HWND window, DWORD flags) {
  static auto entry = EntryOf<BOOL(WINAPI*)(HWND, DWORD)>(TerminalServices(), "WTSRegisterSessionNotification");
  // The last error is set so that a caller reading GetLastError after FALSE finds a reason, as it
  // would after a real failed registration.
  if (entry) return entry(window, flags);
  ::SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}
BOOL CallWTSUnRegisterSessionNotification(HWND window) {
  static auto entry = EntryOf<BOOL(WINAPI*)(HWND)>(TerminalServices(), "WTSUnRegisterSessionNotification");
  return entry ? entry(window) : FALSE;
}

MMRESULT CallTimeGetDevCaps(LPTIMECAPS caps, UINT size) {
  static auto entry = WinmmEntry<MMRESULT(WINAPI*)(LPTIMECAPS, UINT)>("timeGetDevCaps");
  // TIMERR_NOCANDO is the multimedia timer's own refusal code, so a missing winmm looks like a
  // timer request the system declined.
  return entry ? entry(caps, size) : TIMERR_NOCANDO;
}
MMRESULT CallTimeBeginPeriod(UINT period) {
  static auto entry = WinmmEntry<MMRESULT(WINAPI*)(UINT)>("timeBeginPeriod");
  return entry ? entry(period) : TIMERR_NOCANDO;
}
MMRESULT CallTimeEndPeriod(UINT period) {
  static auto entry = WinmmEntry<MMRESULT(WINAPI*)(UINT)>("timeEndPeriod");
  return entry ? entry(period) : TIMERR_NOCANDO;
}
MMRESULT CallTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  static auto entry = WinmmEntry<MMRESULT(WINAPI*)(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT)>("timeSetEvent");
  // timeSetEvent answers 0 when no timer was made, so callers treat a missing winmm as a refused
  // timer.
  return entry ? entry(delay, resolution, callback, user, flags) : 0;
}
MMRESULT CallTimeKillEvent(UINT id) {
  static auto entry = WinmmEntry<MMRESULT(WINAPI*)(UINT)>("timeKillEvent");
  return entry ? entry(id) : TIMERR_NOCANDO;
}
BOOL CallPlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
  static auto entry = WinmmEntry<BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD)>("PlaySoundW");
  return entry ? entry(sound, module, flags) : FALSE;
}

// calls{} starts every pointer null, so a field not assigned below stays null. Lambdas are used
// rather than the API's own address: the fields have the default calling convention, the Windows
// functions are WINAPI, and the two differ on 32-bit x86. A captureless lambda converts to a plain
// pointer of the field's convention.
PlatformCalls MakeRealPlatform() {
  PlatformCalls calls{};
  calls.CreateWindowExW = [](DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                             int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                             param);
  };
  calls.SetWindowPos = [](HWND w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(w, after, x, y, cx, cy, flags);
  };
  calls.BeginDeferWindowPos = [](int windows) { return ::BeginDeferWindowPos(windows); };
  calls.DeferWindowPos = [](HDWP batch, HWND w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    return ::DeferWindowPos(batch, w, after, x, y, cx, cy, flags);
  };
  calls.EndDeferWindowPos = [](HDWP batch) { return ::EndDeferWindowPos(batch); };
  calls.EnumWindows = [](WNDENUMPROC callback, LPARAM data) { return ::EnumWindows(callback, data); };
  calls.IsWindowVisible = [](HWND w) { return ::IsWindowVisible(w); };
  calls.GetWindowRect = [](HWND w, LPRECT rect) { return ::GetWindowRect(w, rect); };
  // The wrappers above already have the default calling convention and the field's exact
  // signature, so their addresses are stored directly.
  calls.DwmGetWindowAttribute = &CallDwmGetWindowAttribute;
  calls.GetWindowThreadProcessId = [](HWND w, LPDWORD process) { return ::GetWindowThreadProcessId(w, process); };
  calls.ShowWindow = [](HWND w, int command) { return ::ShowWindow(w, command); };
  calls.SetActiveWindow = [](HWND w) { return ::SetActiveWindow(w); };
  calls.SetForegroundWindow = [](HWND w) { return ::SetForegroundWindow(w); };
  calls.EnableWindow = [](HWND w, BOOL enable) { return ::EnableWindow(w, enable); };
  calls.SetWindowPlacement = [](HWND w, const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(w, p); };
  calls.MessageBoxW = [](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return ::MessageBoxW(owner, text, caption, type);
  };
  calls.SetTimer = [](HWND w, UINT_PTR id, UINT elapse, TIMERPROC callback) {
    return ::SetTimer(w, id, elapse, callback);
  };
  calls.KillTimer = [](HWND w, UINT_PTR id) { return ::KillTimer(w, id); };
  calls.RegisterHotKey = [](HWND w, int id, UINT modifiers, UINT key) {
    return ::RegisterHotKey(w, id, modifiers, key);
  };
  calls.UnregisterHotKey = [](HWND w, int id) { return ::UnregisterHotKey(w, id); };
  calls.GetCursorPos = [](POINT* p) { return ::GetCursorPos(p); };
  calls.GetCursorInfo = [](CURSORINFO* info) { return ::GetCursorInfo(info); };
  calls.SetCursorPos = [](int x, int y) { return ::SetCursorPos(x, y); };
  calls.RegisterRawInputDevices = [](PCRAWINPUTDEVICE devices, UINT count, UINT size) {
    return ::RegisterRawInputDevices(devices, count, size);
  };
  calls.GetSystemMetrics = [](int index) { return ::GetSystemMetrics(index); };
  calls.GetKeyState = [](int key) { return ::GetKeyState(key); };
  calls.EnumDisplayMonitors = [](HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data) {
    return ::EnumDisplayMonitors(dc, clip, callback, data);
  };
  calls.GetMonitorInfoW = [](HMONITOR monitor, LPMONITORINFO info) { return ::GetMonitorInfoW(monitor, info); };
  calls.GetDpiForMonitor = CallGetDpiForMonitor;
  calls.GetSystemMetricsForDpi = CallGetSystemMetricsForDpi;
  calls.TrackPopupMenu = [](HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect) {
    return ::TrackPopupMenu(menu, flags, x, y, reserved, owner, rect);
  };
  calls.CheckMenuItem = [](HMENU menu, UINT item, UINT check) { return ::CheckMenuItem(menu, item, check); };
  calls.InsertMenuItemW = [](HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    return ::InsertMenuItemW(menu, item, byPosition, info);
  };
  calls.ChooseColorW = &CallChooseColorW;
  calls.WTSRegisterSessionNotification = &CallWTSRegisterSessionNotification;
  calls.WTSUnRegisterSessionNotification = &CallWTSUnRegisterSessionNotification;
  calls.Shell_NotifyIconW = [](DWORD message, PNOTIFYICONDATAW data) { return ::Shell_NotifyIconW(message, data); };
  calls.ShellExecuteW = [](HWND w, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show) {
    return ::ShellExecuteW(w, verb, file, parameters, directory, show);
  };
  calls.SHGetKnownFolderPath = [](REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, PWSTR* path) {
    return ::SHGetKnownFolderPath(folder, flags, token, path);
  };
  calls.timeGetDevCaps = CallTimeGetDevCaps;
  calls.timeBeginPeriod = CallTimeBeginPeriod;
  calls.timeEndPeriod = CallTimeEndPeriod;
  calls.timeSetEvent = CallTimeSetEvent;
  calls.timeKillEvent = CallTimeKillEvent;
  calls.PlaySoundW = CallPlaySoundW;
  calls.VirtualAlloc = [](LPVOID address, SIZE_T size, DWORD allocationType, DWORD protection) {
    return ::VirtualAlloc(address, size, allocationType, protection);
  };
  calls.VirtualProtect = [](LPVOID address, SIZE_T size, DWORD protection, PDWORD previousProtection) {
    return ::VirtualProtect(address, size, protection, previousProtection);
  };
  calls.FlushInstructionCache = [](HANDLE process, LPCVOID address, SIZE_T size) {
    return ::FlushInstructionCache(process, address, size);
  };
  calls.GetModuleFileNameW = [](HMODULE module, LPWSTR buffer, DWORD size) {
    return ::GetModuleFileNameW(module, buffer, size);
  };
  calls.GetUserDefaultUILanguage = [] { return ::GetUserDefaultUILanguage(); };
  // Looked up once in ntdll, which every process has loaded. The export exists only under Wine, so
  // on Windows the pointer stays null and the entry answers null.
  calls.WineVersion = []() -> const char* {
    using VersionFunction = const char*(CDECL*)();
    static const auto version = reinterpret_cast<VersionFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? version() : nullptr;
  };
  calls.CreateMutexW = [](LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name) {
    return ::CreateMutexW(attributes, initialOwner, name);
  };
  calls.WaitForSingleObject = [](HANDLE object, DWORD milliseconds) {
    return ::WaitForSingleObject(object, milliseconds);
  };
  calls.ReleaseMutex = [](HANDLE mutex) { return ::ReleaseMutex(mutex); };
  calls.CloseHandle = [](HANDLE object) { return ::CloseHandle(object); };
  calls.GetPrivateProfileStringW = [](LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                      LPCWSTR fileName) {
    return ::GetPrivateProfileStringW(section, key, defaultValue, buffer, size, fileName);
  };
  calls.WritePrivateProfileStringW = [](LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
    return ::WritePrivateProfileStringW(section, key, value, fileName);
  };
  calls.CreateFileW = [](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flagsAndAttributes, HANDLE templateFile) {
    return ::CreateFileW(path, access, share, security, disposition, flagsAndAttributes, templateFile);
  };
  calls.CopyFileW = [](LPCWSTR existing, LPCWSTR copy, BOOL failIfExists) {
    return ::CopyFileW(existing, copy, failIfExists);
  };
  calls.MoveFileExW = [](LPCWSTR existing, LPCWSTR target, DWORD flags) {
    return ::MoveFileExW(existing, target, flags);
  };
  calls.DeleteFileW = [](LPCWSTR path) { return ::DeleteFileW(path); };
  return calls;
}

}  // namespace

// Built on the first call and never changed afterwards. Recorders forward to its entries after
// replacing the live ones.
const PlatformCalls& RealPlatform() {
  static const PlatformCalls real = MakeRealPlatform();
  return real;
}

PlatformCalls& Platform() {
  // Copied from RealPlatform on its first call, which builds the real table first if needed.
  // Replacing an entry here changes only this copy. The wrappers' cached lookups are unaffected
  // either way.
  static PlatformCalls live = RealPlatform();
  return live;
}

}  // namespace lumek
