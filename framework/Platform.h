#pragma once
// The thin layer through which the platform calls whose exact arguments and
// order matter are made. Production code calls through `Platform()`; a test
// replaces single entries with recorders that log the call and forward it.
#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

namespace lumek {

struct PlatformCalls {
  // Windowing
  HWND (*CreateWindowExW)(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
  BOOL (*SetWindowPos)(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  HDWP (*BeginDeferWindowPos)(int windows);
  HDWP (*DeferWindowPos)(HDWP batch, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  BOOL (*EndDeferWindowPos)(HDWP batch);
  BOOL (*EnumWindows)(WNDENUMPROC callback, LPARAM data);
  BOOL (*IsWindowVisible)(HWND window);
  BOOL (*GetWindowRect)(HWND window, LPRECT rect);
  // dwmapi, loaded on first use; without it E_NOTIMPL.
  HRESULT (*DwmGetWindowAttribute)(HWND window, DWORD attribute, PVOID value, DWORD size);
  DWORD (*GetWindowThreadProcessId)(HWND window, LPDWORD process);
  BOOL (*ShowWindow)(HWND window, int command);
  HWND (*SetActiveWindow)(HWND window);
  BOOL (*SetForegroundWindow)(HWND window);
  BOOL (*EnableWindow)(HWND window, BOOL enable);
  BOOL (*SetWindowPlacement)(HWND window, const WINDOWPLACEMENT* placement);
  int (*MessageBoxW)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
  UINT_PTR (*SetTimer)(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
  BOOL (*KillTimer)(HWND window, UINT_PTR id);
  BOOL (*RegisterHotKey)(HWND window, int id, UINT modifiers, UINT virtualKey);
  BOOL (*UnregisterHotKey)(HWND window, int id);
  // Input and screen
  BOOL (*GetCursorPos)(POINT* point);
  BOOL (*GetCursorInfo)(CURSORINFO* info);
  BOOL (*SetCursorPos)(int x, int y);
  BOOL (*RegisterRawInputDevices)(PCRAWINPUTDEVICE devices, UINT count, UINT size);
  int (*GetSystemMetrics)(int index);
  SHORT (*GetKeyState)(int key);
  BOOL (*EnumDisplayMonitors)(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data);
  BOOL (*GetMonitorInfoW)(HMONITOR monitor, LPMONITORINFO info);
  // A monitor's scaling as a per-monitor aware program sees it (type 0: the effective DPI). Before
  // Windows 8.1 every monitor has the system's DPI, which this then reports.
  HRESULT (*GetDpiForMonitor)(HMONITOR monitor, int dpiType, UINT* dpiX, UINT* dpiY);
  // A metric at a DPI. Before Windows 10 1607 this is the metric at the system's DPI.
  int (*GetSystemMetricsForDpi)(int index, UINT dpi);
  // Menus and dialogs
  BOOL (*TrackPopupMenu)(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
  DWORD (*CheckMenuItem)(HMENU menu, UINT item, UINT check);
  BOOL (*InsertMenuItemW)(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
  BOOL (*ChooseColorW)(LPCHOOSECOLORW request);
  // Session notices (wtsapi32, loaded on first use; without it FALSE)
  BOOL (*WTSRegisterSessionNotification)(HWND window, DWORD flags);
  BOOL (*WTSUnRegisterSessionNotification)(HWND window);
  // Shell
  BOOL (*Shell_NotifyIconW)(DWORD message, PNOTIFYICONDATAW data);
  HINSTANCE (*ShellExecuteW)(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                            INT show);
  HRESULT (*SHGetKnownFolderPath)(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, PWSTR* path);
  // Multimedia
  MMRESULT (*timeGetDevCaps)(LPTIMECAPS caps, UINT size);
  MMRESULT (*timeBeginPeriod)(UINT period);
  MMRESULT (*timeEndPeriod)(UINT period);
  MMRESULT (*timeSetEvent)(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
  MMRESULT (*timeKillEvent)(UINT id);
  BOOL (*PlaySoundW)(LPCWSTR sound, HMODULE module, DWORD flags);
  // Memory: pages of code made at run time
  LPVOID (*VirtualAlloc)(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protection);
  BOOL (*VirtualProtect)(LPVOID address, SIZE_T size, DWORD protection, PDWORD previousProtection);
  BOOL (*FlushInstructionCache)(HANDLE process, LPCVOID address, SIZE_T size);
  // Kernel
  DWORD (*GetModuleFileNameW)(HMODULE module, LPWSTR buffer, DWORD size);
  LANGID (*GetUserDefaultUILanguage)();
  // The Wine release the program runs on, from ntdll's wine_get_version; null on Windows.
  const char* (*WineVersion)();
  HANDLE (*CreateMutexW)(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
  DWORD (*WaitForSingleObject)(HANDLE object, DWORD milliseconds);
  BOOL (*ReleaseMutex)(HANDLE mutex);
  BOOL (*CloseHandle)(HANDLE object);
  DWORD (*GetPrivateProfileStringW)(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                    LPCWSTR fileName);
  BOOL (*WritePrivateProfileStringW)(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
  // Files
  HANDLE (*CreateFileW)(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                        DWORD flagsAndAttributes, HANDLE templateFile);
  BOOL (*CopyFileW)(LPCWSTR existing, LPCWSTR copy, BOOL failIfExists);
  BOOL (*MoveFileExW)(LPCWSTR existing, LPCWSTR target, DWORD flags);
  BOOL (*DeleteFileW)(LPCWSTR path);
};

// The live table. Entries start as forwarders to the real platform.
PlatformCalls& Platform();

// The table as it was at start-up, for recorders that forward.
const PlatformCalls& RealPlatform();

}  // namespace lumek
