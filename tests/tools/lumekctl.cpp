// A helper the end-to-end tests run beside LUMEK.exe to do what a test cannot
// do with real input under Wine: send a close request, broadcast the shell's
// restart message, post a tray notification, wait for a window, keep a file
// locked (as root a read-only folder would not stop a write), or take Lumek's
// turn with its settings file as another process would.
//
//   lumekctl close                      WM_CLOSE to Lumek's application window
//   lumekctl wait-count N SECONDS       wait until exactly N application windows titled Lumek exist
//   lumekctl taskbar-created            broadcast "TaskbarCreated"
//   lumekctl tray-notify MOUSEMSG...    post 0x465 (icon 0, MOUSEMSG) to Lumek's tray window, once per
//                                       MOUSEMSG and back to back, as the shell does for one gesture
//   lumekctl wait-app SECONDS           wait until Lumek's application window exists
//   lumekctl wait-gone SECONDS          wait until it is gone
//   lumekctl settled SECONDS            wait until Lumek's start-up has run (its message loop runs),
//                                       then print "XForm1 0|1" and "YForm1 0|1": whether each line is shown
//   lumekctl hold FILE SECONDS [RELEASE]
//                                       open FILE without sharing, print "held", keep it for SECONDS
//                                       or until the file RELEASE exists
//   lumekctl hold-turn FILE SECONDS RELEASE
//                                       take the turn with the settings file FILE that Lumek takes for
//                                       each pass, print "held", keep it for SECONDS or until the file
//                                       RELEASE exists
//   lumekctl box-text                   print the texts of Lumek's message box (system code page)
//   lumekctl dialog-text TITLE          print every control's text of the dialog titled TITLE (UTF-8)
//   lumekctl box-answer retry|cancel    answer Lumek's message box as a press of that button does
//   lumekctl monitors                   print the monitors Wine shows, one "LEFT TOP RIGHT BOTTOM" a line
//   lumekctl cover X Y W H SECONDS [unmanaged]
//                                       show a white topmost window that never takes the focus there,
//                                       print "shown", keep it, then print "focus kept" or "focus changed";
//                                       an unmanaged one has no system menu, so Wine keeps it from the
//                                       window manager, as on-screen displays and overlays are
//   lumekctl pad X Y W H SECONDS [FLAG] a window of the user's there that takes the foreground and prints
//                                       "ready", then a line per event until SECONDS pass: "char C" per
//                                       typed character, "click X Y" per left press, "foreground CLASS"
//                                       whenever another window becomes the foreground, "back" when
//                                       it has it again; with FLAG (a file path), it hides the pointer
//                                       over itself while that file exists ("pointer hidden", "pointer shown")
//   lumekctl version EXE                print each language block EXE's version lists, "BLOCK FileVersion
//                                       ProductVersion", then "fixed A.B.C.D" (the numeric version)
//   lumekctl taskbar-watch SECONDS FILE for SECONDS, write to FILE "taskbar" once the desktop's taskbar is found,
//                                       then "button CLASS TITLE" the first time a button for a window of that
//                                       class and title shows on it, and "lumek" once Lumek's application window
//                                       is there (run inside the desktop: explorer /desktop=...)
//   lumekctl icons EXE                  print each image of EXE's program icon (MAINICON) and tray icon
//                                       (TRAYICON), "NAME WIDTHxHEIGHT BITS png|bmp", read from the images
//   lumekctl session lock|unlock        post the session change (WTS_SESSION_LOCK or _UNLOCK) to Lumek's
//                                       main form, as Windows does to a window registered for it
//   lumekctl fighter SECONDS FROM       a topmost window of another program over Lumek's vertical line that
//                                       puts itself back on top every 50 ms, as overlays do, and prints
//                                       "covered N": how often, from second FROM on, it found a window
//                                       over itself
#include <windows.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/FileLock.h"

namespace {

HWND FindLumek() { return ::FindWindowA("TApplication", "Lumek"); }

bool IsLumek(HWND window) {
  char className[64] = {};
  char title[64] = {};
  ::GetClassNameA(window, className, sizeof className);
  ::GetWindowTextA(window, title, sizeof title);
  return std::strcmp(className, "TApplication") == 0 && std::strcmp(title, "Lumek") == 0;
}

BOOL CALLBACK CollectLumeks(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<std::vector<HWND>*>(context);
  if (IsLumek(window)) found->push_back(window);
  return TRUE;
}

std::vector<HWND> AllLumeks() {
  std::vector<HWND> found;
  ::EnumWindows(CollectLumeks, reinterpret_cast<LPARAM>(&found));
  return found;
}

template <typename Condition>
bool WaitUntil(Condition holds, double seconds) {
  DWORD deadline = ::GetTickCount() + static_cast<DWORD>(seconds * 1000);
  while (static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
    if (holds()) return true;
    ::Sleep(50);
  }
  return holds();
}

// Says "held", then keeps what is held until the test makes the file `release`
// (it says when it is done, so it need not wait out the time) or `seconds` pass.
void KeepHeld(const char* release, double seconds) {
  std::printf("held\n");
  std::fflush(stdout);
  WaitUntil([release] { return release && ::GetFileAttributesA(release) != INVALID_FILE_ATTRIBUTES; }, seconds);
}

// The turn Lumek takes with the settings file at `file`, named from its full path as Lumek names it.
int HoldTurn(const char* file, double seconds, const char* release) {
  char full[MAX_PATH] = {};
  if (!::GetFullPathNameA(file, MAX_PATH, full, nullptr)) return 1;
  wchar_t wide[MAX_PATH] = {};
  if (!::MultiByteToWideChar(CP_ACP, 0, full, -1, wide, MAX_PATH)) return 1;
  lumek::FileLock turn = lumek::LockFile(wide, 0);
  if (!turn) {
    std::fprintf(stderr, "lumekctl: the turn with %s is taken\n", full);
    return 1;
  }
  KeepHeld(release, seconds);
  return 0;
}

struct UtilWindows {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectUtilWindows(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<UtilWindows*>(context);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char className[64] = {};
  ::GetClassNameA(window, className, sizeof className);
  if (process == search->process && std::strcmp(className, "TUtilWindow") == 0) search->found.push_back(window);
  return TRUE;
}

// Lumek's hidden utility windows, the tray icon's among them; empty while Lumek is not up.
std::vector<HWND> LumekUtilWindows() {
  HWND app = FindLumek();
  if (!app) return {};
  UtilWindows search{0, {}};
  ::GetWindowThreadProcessId(app, &search.process);
  ::EnumWindows(CollectUtilWindows, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Posts every message of one gesture back to back, so they queue together as
// the shell's do; only the tray icon's window answers the callback message,
// the others pass it to default handling.
int PostTrayGesture(char** messages, int count) {
  std::vector<HWND> windows;
  if (!WaitUntil([&windows] { return !(windows = LumekUtilWindows()).empty(); }, 5)) {
    std::fprintf(stderr, "lumekctl: no Lumek tray window within 5 s\n");
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    const LPARAM mouseMessage = static_cast<LPARAM>(std::strtol(messages[i], nullptr, 0));
    for (HWND window : windows) {
      if (!::PostMessageA(window, 0x465, 0, mouseMessage)) {
        std::fprintf(stderr, "lumekctl: posting %s failed, error %lu\n", messages[i], ::GetLastError());
        return 1;
      }
    }
  }
  return 0;
}

BOOL CALLBACK PrintStaticText(HWND child, LPARAM) {
  char className[64] = {};
  ::GetClassNameA(child, className, sizeof className);
  if (::lstrcmpiA(className, "Static") == 0) {
    char text[1024] = {};
    ::GetWindowTextA(child, text, sizeof text);
    if (text[0]) std::printf("%s\n", text);
  }
  return TRUE;
}

// Every control's text, whatever its class, in UTF-8 so either face reads alike.
BOOL CALLBACK PrintControlText(HWND child, LPARAM) {
  wchar_t text[512] = {};
  if (::GetWindowTextW(child, text, 512) > 0) {
    char utf8[1536] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
  }
  return TRUE;
}

// One line per monitor Wine shows, "LEFT TOP RIGHT BOTTOM", the primary marked.
BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info)) {
    std::printf("%ld %ld %ld %ld%s\n", info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                info.rcMonitor.bottom, (info.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
  }
  return TRUE;
}

// A plain white topmost window of another program, as a video player "always
// on top" would be; it never asks for activation. WS_SYSMENU makes Wine hand
// it to the window manager, as it does every window with a caption; without
// it the window stays unmanaged. Under Wine an unmanaged popup stays above
// every managed window, whatever the owner of that window asks for (a Wine
// difference; on Windows both kinds share the topmost band).
int Cover(int x, int y, int width, int height, double seconds, bool managed) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcA;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "LumekTestCover";
  ::RegisterClassA(&windowClass);
  HWND foregroundBefore = ::GetForegroundWindow();
  HWND cover = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, "LumekTestCover", "cover",
                                 WS_POPUP | (managed ? WS_SYSMENU : 0), x, y, width, height, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
  if (!cover) return 1;
  ::ShowWindow(cover, SW_SHOWNOACTIVATE);
  std::printf("shown\n");
  std::fflush(stdout);
  bool focusKept = true;
  const DWORD end = ::GetTickCount() + static_cast<DWORD>(seconds * 1000);
  while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
    HWND foreground = ::GetForegroundWindow();
    if (foreground == cover || foreground != foregroundBefore) focusKept = false;
    ::Sleep(10);
  }
  std::printf(focusKept ? "focus kept\n" : "focus changed\n");
  ::DestroyWindow(cover);
  return 0;
}

void PrintLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}

// The pad hides the pointer over its window while this holds, as a text editor does while one types.
bool padHidesPointer = false;

LRESULT CALLBACK PadProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      if (!padHidesPointer || LOWORD(lParam) != HTCLIENT) return ::DefWindowProcA(window, message, wParam, lParam);
      ::SetCursor(nullptr);
      return TRUE;
    case WM_CHAR:
      PrintLine("char %c\n", static_cast<char>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      PrintLine("click %d %d\n", static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

// The user's own window, an ordinary one at the front, that notes every key,
// click and change of the foreground it is given. With `hideFlag`, once ready
// it hides the pointer over itself while that file exists.
int Pad(int x, int y, int width, int height, double seconds, const char* hideFlag = nullptr) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = PadProcedure;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "LumekTestPad";
  ::RegisterClassA(&windowClass);
  HWND pad = ::CreateWindowExA(0, "LumekTestPad", "pad", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
  if (!pad) return 1;
  // Wine: the shell's tray window appears with the first icon of a session,
  // and the window manager focuses it; on Windows the notification area is
  // always there. The pad's own icon brings it up before the session.
  NOTIFYICONDATAA icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = pad;
  icon.uID = 1;
  icon.uFlags = NIF_ICON;
  icon.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  ::Shell_NotifyIconA(NIM_ADD, &icon);
  ::ShowWindow(pad, SW_SHOW);
  const DWORD end = ::GetTickCount() + static_cast<DWORD>(seconds * 1000);
  // Ready once the pad has held the foreground and the focus for a second.
  bool ready = false;
  DWORD heldSince = 0;
  HWND noted = pad;
  while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
    HWND foreground = ::GetForegroundWindow();
    if (!ready) {
      // Wine asks the window manager for the focus; keys reach the pad once it has it.
      if (foreground != pad || ::GetFocus() != pad) {
        if (foreground != pad) ::SetForegroundWindow(pad);
        heldSince = 0;
      } else if (!heldSince) {
        heldSince = ::GetTickCount();
      } else if (::GetTickCount() - heldSince >= 1000) {
        ready = true;
        PrintLine("ready\n");
      }
      continue;
    }
    const bool hide = hideFlag && ::GetFileAttributesA(hideFlag) != INVALID_FILE_ATTRIBUTES;
    if (hide != padHidesPointer) {
      padHidesPointer = hide;
      ::SetCursor(hide ? nullptr : ::LoadCursorW(nullptr, IDC_ARROW));
      PrintLine(hide ? "pointer hidden\n" : "pointer shown\n");
    }
    if (foreground == noted) continue;
    noted = foreground;
    char className[64] = "none";
    if (foreground) ::GetClassNameA(foreground, className, sizeof className);
    PrintLine(foreground == pad ? "back\n" : "foreground %s\n", className);
  }
  ::Shell_NotifyIconA(NIM_DELETE, &icon);
  ::DestroyWindow(pad);
  return ready ? 0 : 1;
}

struct TaskbarWatch {
  FILE* out;
  std::vector<std::string> seen;
};

// Wine's taskbar: one owner-drawn button per window, its control identifier the window's handle.
BOOL CALLBACK NoteTaskbarButton(HWND button, LPARAM context) {
  auto* watch = reinterpret_cast<TaskbarWatch*>(context);
  HWND window = reinterpret_cast<HWND>(::GetWindowLongPtrA(button, GWLP_ID));
  if (!::IsWindowVisible(button) || !::IsWindow(window)) return TRUE;
  char className[64] = {};
  char title[128] = {};
  ::GetClassNameA(window, className, sizeof className);
  ::GetWindowTextA(window, title, sizeof title);
  std::string line = std::string("button ") + className + " " + title;
  for (const std::string& earlier : watch->seen) {
    if (earlier == line) return TRUE;
  }
  watch->seen.push_back(line);
  std::fprintf(watch->out, "%s\n", line.c_str());
  std::fflush(watch->out);
  return TRUE;
}

int WatchTaskbar(double seconds, const char* file) {
  TaskbarWatch watch{std::fopen(file, "wb"), {}};
  if (!watch.out) return 1;
  bool found = false;
  bool lumekSeen = false;
  WaitUntil([&] {
    if (!lumekSeen && FindLumek()) {
      lumekSeen = true;
      std::fprintf(watch.out, "lumek\n");
    }
    HWND taskbar = ::FindWindowA("Shell_TrayWnd", nullptr);
    if (taskbar && !found) {
      found = true;
      std::fprintf(watch.out, "taskbar\n");
      std::fflush(watch.out);
    }
    if (taskbar) ::EnumChildWindows(taskbar, NoteTaskbarButton, reinterpret_cast<LPARAM>(&watch));
    return false;
  }, seconds);
  std::fclose(watch.out);
  return found ? 0 : 1;
}

int PrintSettledLines(double seconds) {
  HWND app = nullptr;
  if (!WaitUntil([&app] { return (app = FindLumek()) != nullptr; }, seconds)) return 1;
  // The main form goes to the top of the topmost band in the middle of its
  // create event, just before the settings are read; a message sent to the
  // application window is handled only once Lumek's loop runs, after it.
  const bool topmost = WaitUntil([] {
    HWND form = ::FindWindowA("TMainForm1", nullptr);
    return form && (::GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  }, seconds);
  DWORD_PTR ignored = 0;
  if (!topmost || !::SendMessageTimeoutA(app, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(seconds * 1000), &ignored)) {
    return 1;
  }
  for (const char* line : {"XForm1", "YForm1"}) {
    char className[16];
    std::snprintf(className, sizeof className, "T%s", line);
    HWND window = ::FindWindowA(className, nullptr);
    std::printf("%s %d\n", line, window && ::IsWindowVisible(window) ? 1 : 0);
  }
  return 0;
}

int PrintVersion(const char* exe) {
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeA(exe, &ignored);
  if (size == 0) return 1;
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(exe, 0, size, data.data())) return 1;
  struct Translation {
    WORD language;
    WORD codePage;
  };
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length)) return 1;
  const auto* translations = static_cast<const Translation*>(value);
  std::vector<Translation> listed(translations, translations + length / sizeof(Translation));
  for (const Translation& translation : listed) {
    char block[16];
    std::snprintf(block, sizeof block, "%04X%04X", translation.language, translation.codePage);
    std::printf("%s", block);
    for (const char* key : {"FileVersion", "ProductVersion"}) {
      std::string path = std::string("\\StringFileInfo\\") + block + "\\" + key;
      const char* text = ::VerQueryValueA(data.data(), path.c_str(), &value, &length) ? static_cast<const char*>(value)
                                                                                       : "-";
      std::printf(" %s", text);
    }
    std::printf("\n");
  }
  if (::VerQueryValueA(data.data(), "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    std::printf("fixed %d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  }
  return 0;
}

uint32_t BigEndian(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

// One icon image as the image itself says: a PNG's header, or a bitmap's.
void PrintIconImage(const char* name, const unsigned char* image, size_t size) {
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 26 && std::memcmp(image, kPng, sizeof kPng) == 0) {
    const int channels = image[25] == 6 ? 4 : image[25] == 2 ? 3 : 1;  // RGBA, RGB, else one
    std::printf("%s %lux%lu %d png\n", name, static_cast<unsigned long>(BigEndian(image + 16)),
                static_cast<unsigned long>(BigEndian(image + 20)), image[24] * channels);
  } else if (size >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, image, sizeof header);
    std::printf("%s %ldx%ld %d bmp\n", name, header.biWidth, header.biHeight / 2, header.biBitCount);
  }
}

template <typename Bytes>
const Bytes* ResourceBytes(HMODULE module, const char* name, const char* type, DWORD* size) {
  HRSRC found = ::FindResourceA(module, name, type);
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  *size = found ? ::SizeofResource(module, found) : 0;
  return loaded ? static_cast<const Bytes*>(::LockResource(loaded)) : nullptr;
}

int PrintIcons(const char* exe) {
  HMODULE module = ::LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 1;
  DWORD size = 0;
  // The program icon: a group whose entries (14 bytes each, after 6) name the images by number.
  const auto* group = ResourceBytes<unsigned char>(module, "MAINICON", MAKEINTRESOURCEA(14), &size);
  if (!group || size < 6) return 1;
  const WORD count = *reinterpret_cast<const WORD*>(group + 4);
  for (WORD i = 0; i < count && 6u + 14u * (i + 1) <= size; ++i) {
    const WORD id = *reinterpret_cast<const WORD*>(group + 6 + 14 * i + 12);
    DWORD imageSize = 0;
    const auto* image = ResourceBytes<unsigned char>(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3), &imageSize);
    if (image) PrintIconImage("MAINICON", image, imageSize);
  }
  // The tray icon: an .ico file kept whole, its entries (16 bytes each, after 6) giving size and offset.
  const auto* file = ResourceBytes<unsigned char>(module, "TRAYICON", MAKEINTRESOURCEA(10), &size);
  if (!file || size < 6) return 1;
  const WORD images = *reinterpret_cast<const WORD*>(file + 4);
  for (WORD i = 0; i < images && 6u + 16u * (i + 1) <= size; ++i) {
    DWORD imageSize = 0;
    DWORD offset = 0;
    std::memcpy(&imageSize, file + 6 + 16 * i + 8, 4);
    std::memcpy(&offset, file + 6 + 16 * i + 12, 4);
    if (offset <= size && imageSize <= size - offset) PrintIconImage("TRAYICON", file + offset, imageSize);
  }
  return 0;
}

// The first window of `className` that belongs to Lumek's process.
HWND LumekWindowOfClass(const char* className) {
  HWND app = FindLumek();
  if (!app) return nullptr;
  DWORD lumek = 0;
  ::GetWindowThreadProcessId(app, &lumek);
  for (HWND window = ::FindWindowExA(nullptr, nullptr, className, nullptr); window;
       window = ::FindWindowExA(nullptr, window, className, nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == lumek) return window;
  }
  return nullptr;
}

int PostSessionChange(const char* change) {
  const bool lock = std::strcmp(change, "lock") == 0;
  if (!lock && std::strcmp(change, "unlock") != 0) return 2;
  HWND form = LumekWindowOfClass("TMainForm1");
  if (!form) return 1;
  return ::PostMessageA(form, WM_WTSSESSION_CHANGE, lock ? WTS_SESSION_LOCK : WTS_SESSION_UNLOCK, 0) ? 0 : 1;
}

// True when a visible window lies above `window` in the z-order and overlaps it.
bool CoveredByAnother(HWND window) {
  RECT own;
  if (!::GetWindowRect(window, &own)) return false;
  for (HWND above = ::GetWindow(window, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
    RECT rect;
    RECT overlap;
    if (::IsWindowVisible(above) && ::GetWindowRect(above, &rect) && ::IntersectRect(&overlap, &own, &rect)) {
      return true;
    }
  }
  return false;
}

// Unmanaged (no system menu), as overlays and other crosshairs are: under
// Wine it then shares the band of Lumek's lines, which are unmanaged too.
int Fighter(double seconds, double from) {
  HWND line = nullptr;
  if (!WaitUntil([&line] { return (line = LumekWindowOfClass("TXForm1")) != nullptr; }, 5)) return 1;
  RECT lineRect;
  ::GetWindowRect(line, &lineRect);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcA;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "LumekTestFighter";
  ::RegisterClassA(&windowClass);
  constexpr int kSide = 40;
  HWND fighter = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, "LumekTestFighter",
                                   "fighter", WS_POPUP, lineRect.left - kSide / 2, 40, kSide, kSide, nullptr,
                                   nullptr, windowClass.hInstance, nullptr);
  if (!fighter) return 1;
  ::ShowWindow(fighter, SW_SHOWNOACTIVATE);
  PrintLine("shown\n");
  int covered = 0;
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < static_cast<DWORD>(seconds * 1000)) {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
    if (CoveredByAnother(fighter) && ::GetTickCount() - start >= static_cast<DWORD>(from * 1000)) ++covered;
    ::SetWindowPos(fighter, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::Sleep(50);
  }
  PrintLine("covered %d\n", covered);
  ::DestroyWindow(fighter);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lumekctl close|wait-count N S|taskbar-created|tray-notify MSG...|wait-app S|wait-gone S|settled S|hold FILE S|hold-turn FILE S RELEASE|box-text|dialog-text TITLE|box-answer retry|cancel|monitors|cover X Y W H S [unmanaged]|pad X Y W H S [FLAG]|version EXE|icons EXE|taskbar-watch S FILE|session lock|unlock|fighter S FROM\n");
    return 2;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "close") == 0) {
    HWND app = FindLumek();
    if (!app) return 1;
    ::PostMessageA(app, WM_CLOSE, 0, 0);
    return 0;
  }
  if (std::strcmp(command, "wait-count") == 0 && argc >= 4) {
    const size_t count = static_cast<size_t>(std::atoi(argv[2]));
    return WaitUntil([count] { return AllLumeks().size() == count; }, std::atof(argv[3])) ? 0 : 1;
  }
  if (std::strcmp(command, "taskbar-created") == 0) {
    UINT message = ::RegisterWindowMessageA("TaskbarCreated");
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    return 0;
  }
  if (std::strcmp(command, "tray-notify") == 0 && argc >= 3) return PostTrayGesture(argv + 2, argc - 2);
  if (std::strcmp(command, "hold") == 0 && argc >= 4) {
    HANDLE file = ::CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    KeepHeld(argc >= 5 ? argv[4] : nullptr, std::atof(argv[3]));
    ::CloseHandle(file);
    return 0;
  }
  if (std::strcmp(command, "hold-turn") == 0 && argc >= 5) return HoldTurn(argv[2], std::atof(argv[3]), argv[4]);
  if (std::strcmp(command, "box-text") == 0) {
    // Message boxes are dialogs of the standard dialog class, titled with the application's title.
    HWND box = ::FindWindowA("#32770", "Lumek");
    if (!box) return 1;
    ::EnumChildWindows(box, PrintStaticText, 0);
    return 0;
  }
  if (std::strcmp(command, "dialog-text") == 0 && argc >= 3) {
    wchar_t title[256] = {};
    // The arguments come in the code page of the system, which holds either face's titles.
    ::MultiByteToWideChar(CP_ACP, 0, argv[2], -1, title, 256);
    HWND dialog = ::FindWindowW(L"#32770", title);
    if (!dialog) return 1;
    ::EnumChildWindows(dialog, PrintControlText, 0);
    return 0;
  }
  if (std::strcmp(command, "box-answer") == 0 && argc >= 3) {
    HWND box = ::FindWindowA("#32770", "Lumek");
    const int button = std::strcmp(argv[2], "retry") == 0 ? IDRETRY : IDCANCEL;
    if (!box) return 1;
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return 0;
  }

  if (std::strcmp(command, "cover") == 0 && argc >= 7) {
    const bool managed = !(argc >= 8 && std::strcmp(argv[7], "unmanaged") == 0);
    return Cover(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atof(argv[6]),
                 managed);
  }
  if (std::strcmp(command, "pad") == 0 && argc >= 7) {
    return Pad(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atof(argv[6]),
               argc >= 8 ? argv[7] : nullptr);
  }
  if (std::strcmp(command, "session") == 0 && argc >= 3) return PostSessionChange(argv[2]);
  if (std::strcmp(command, "fighter") == 0 && argc >= 4) return Fighter(std::atof(argv[2]), std::atof(argv[3]));
  if (std::strcmp(command, "monitors") == 0) {
    ::EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
    return 0;
  }
  if (std::strcmp(command, "settled") == 0 && argc >= 3) return PrintSettledLines(std::atof(argv[2]));
  if (std::strcmp(command, "wait-app") == 0 && argc >= 3) {
    return WaitUntil([] { return FindLumek() != nullptr; }, std::atof(argv[2])) ? 0 : 1;
  }
  if (std::strcmp(command, "wait-gone") == 0 && argc >= 3) {
    return WaitUntil([] { return FindLumek() == nullptr; }, std::atof(argv[2])) ? 0 : 1;
  }
  if (std::strcmp(command, "version") == 0 && argc >= 3) return PrintVersion(argv[2]);
  if (std::strcmp(command, "icons") == 0 && argc >= 3) return PrintIcons(argv[2]);
  if (std::strcmp(command, "taskbar-watch") == 0 && argc >= 4) return WatchTaskbar(std::atof(argv[2]), argv[3]);
  std::fprintf(stderr, "unknown command %s\n", command);
  return 2;
}
