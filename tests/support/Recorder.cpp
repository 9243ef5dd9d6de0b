/*
 * Records the platform calls a test makes as one-line texts, by swapping seam entries for lambdas
 * that log and usually pass the call on to the real platform. A CallRecorder copies the whole seam
 * on construction and restores it on destruction, so each group method stays in force only for the
 * recorder's life. The group methods return the recorder so they can be chained. The log and the
 * window and mutex names are file-level state shared by all recorders, and the most recent
 * recorder supplies window names. Message-pumping helpers run until a condition holds or a time
 * runs out.
 */
#include "tests/support/Recorder.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

#include "framework/Application.h"
#include "framework/Sounds.h"
#include "framework/Strings.h"
#include "framework/TextRules.h"

namespace lumek::test {

namespace {

// The most recently constructed recorder. Window() names windows through it and falls back to hex
// when none is alive.
CallRecorder* active = nullptr;
// Shared by all recorders. Record, CallsStartingWith and Clear take logLock, while Calls() returns
// this vector by reference.
std::vector<std::string> log;
// A timer's worker records through the seam too, beside the test's own thread.
std::mutex logLock;
// Filled by CallRecorder::Name and emptied by each recorder's destructor.
std::map<HWND, std::string> names;
// Filled when the recorded CreateMutexW succeeds and emptied entry by entry in the recorded
// CloseHandle, so a reused handle value does not keep an old name.
std::map<HANDLE, std::string> mutexNames;
// What the wait installed by AnswerWaits returns; WAIT_FAILED until a test sets it.
DWORD waitAnswer = WAIT_FAILED;

// Lower-case hex with a 0x prefix: for example, 291 gives "0x123". A Windows unsigned long has at
// most eight hex digits, so the buffer always fits.
std::string Hex(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

// HWND_TOP is a null handle, so it prints as "0" here; only InsertAfter turns it into "HWND_TOP".
// The other z-order constants are matched before any name lookup.
std::string Window(HWND window) {
  if (window == nullptr) return "0";
  if (window == HWND_TOPMOST) return "HWND_TOPMOST";
  if (window == HWND_NOTOPMOST) return "HWND_NOTOPMOST";
  if (window == HWND_BOTTOM) return "HWND_BOTTOM";
  return active ? active->NameOf(window) : Hex(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
}

// Handles not created through the recorded CreateMutexW show as hex.
std::string Mutex(HANDLE mutex) {
  auto found = mutexNames.find(mutex);
  return found != mutexNames.end() ? found->second : Hex(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(mutex)));
}

// Recorded lines are UTF-8, so tests spell expected texts as plain literals.
std::string Text(LPCWSTR text) { return text ? WideToUtf8(text) : "null"; }
std::string Quoted(LPCWSTR text) { return text ? "\"" + WideToUtf8(text) + "\"" : "null"; }

// Shared by Mutexes() and AnswerWaits(), so waits log in one form. For example, a 100 ms wait on a
// mutex created with the name M logs "WaitForSingleObject(M, 100)".
void RecordWait(HANDLE object, DWORD milliseconds) {
  CallRecorder::Record("WaitForSingleObject(" + Mutex(object) + ", " + std::to_string(milliseconds) + ")");
}

// A sound played from memory is shown by the file its bytes were read from.
std::string SoundName(LPCWSTR sound, DWORD flags) {
  // Without SND_MEMORY the argument is a name and is shown as text. With SND_MEMORY the pointer is
  // looked up among the bytes Sounds() has read, giving only the file name, or "memory" when the
  // bytes came from anywhere else.
  if (!sound) return "null";
  if (!(flags & SND_MEMORY)) return Text(sound);
  std::wstring path = Sounds().PathOf(sound);
  return path.empty() ? "memory" : WideToUtf8(ExtractFileName(path));
}

// For an insert-after argument, a null window means the top of the z-order, which Window() alone
// would print as "0".
std::string InsertAfter(HWND window) { return window == HWND_TOP ? "HWND_TOP" : Window(window); }

// A leading empty part leaves no separator: Join({"", "x"}) gives "x", while Join({"a", "", "b"})
// gives "a, , b".
std::string Join(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

}  // namespace

// The seam is copied before any group method replaces entries, so the destructor can put every
// entry back. Each recorder starts with an empty log.
CallRecorder::CallRecorder() : saved_(Platform()) {
  active = this;
  log.clear();
}

// The seam is restored first, so no later call reaches this recorder's lambdas. The shared log and
// names are then cleared for the next test.
CallRecorder::~CallRecorder() {
  Platform() = saved_;
  if (active == this) active = nullptr;
  log.clear();
  names.clear();
  mutexNames.clear();
}

CallRecorder* CallRecorder::Active() { return active; }

// Static, so the seam's captureless lambdas can call it. It appends to the shared log whichever
// recorder is active, and a timer's worker thread may call it too.
void CallRecorder::Record(std::string line) {
  std::lock_guard<std::mutex> hold(logLock);
  log.push_back(std::move(line));
}

CallRecorder& CallRecorder::Windows() {
  // Each window entry records and then forwards to the real platform, so windows still move and
  // show, and the real result is returned unchanged.
  Platform().SetWindowPos = [](HWND w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Record("SetWindowPos(" + Join({Window(w), InsertAfter(after), std::to_string(x), std::to_string(y),
                                   std::to_string(cx), std::to_string(cy), Hex(flags)}) + ")");
    return RealPlatform().SetWindowPos(w, after, x, y, cx, cy, flags);
  };
  // A batch is recorded as its moves and its end; Wine applies it window by window.
  Platform().BeginDeferWindowPos = [](int windows) {
    Record("BeginDeferWindowPos(" + std::to_string(windows) + ")");
    return RealPlatform().BeginDeferWindowPos(windows);
  };
  Platform().DeferWindowPos = [](HDWP batch, HWND w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Record("DeferWindowPos(" + Join({Window(w), InsertAfter(after), std::to_string(x), std::to_string(y),
                                     std::to_string(cx), std::to_string(cy), Hex(flags)}) + ")");
    return RealPlatform().DeferWindowPos(batch, w, after, x, y, cx, cy, flags);
  };
  Platform().EndDeferWindowPos = [](HDWP batch) {
    Record("EndDeferWindowPos()");
    return RealPlatform().EndDeferWindowPos(batch);
  };
  Platform().ShowWindow = [](HWND w, int command) {
    Record("ShowWindow(" + Join({Window(w), std::to_string(command)}) + ")");
    return RealPlatform().ShowWindow(w, command);
  };
  Platform().SetActiveWindow = [](HWND w) {
    Record("SetActiveWindow(" + Window(w) + ")");
    return RealPlatform().SetActiveWindow(w);
  };
  Platform().SetForegroundWindow = [](HWND w) {
    Record("SetForegroundWindow(" + Window(w) + ")");
    return RealPlatform().SetForegroundWindow(w);
  };
  Platform().EnableWindow = [](HWND w, BOOL enable) {
    Record("EnableWindow(" + Join({Window(w), enable ? "TRUE" : "FALSE"}) + ")");
    return RealPlatform().EnableWindow(w, enable);
  };
  Platform().CreateWindowExW = [](DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // The window is created before the line is recorded, so calls made during creation are logged
    // ahead of the CreateWindowExW line.
    HWND w = RealPlatform().CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                                            instance, param);
    Record("CreateWindowExW(" + Join({Hex(exStyle), Text(className), Hex(style)}) + ")");
    return w;
  };
  return *this;
}

// Replaces the parent with HWND_MESSAGE so the test's windows are never shown. It records nothing,
// and calling it after Windows() replaces that recording entry.
CallRecorder& CallRecorder::MessageOnlyWindows() {
  Platform().CreateWindowExW = [](DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                  int width, int height, HWND, HMENU menu, HINSTANCE instance, LPVOID param) {
    return RealPlatform().CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, HWND_MESSAGE,
                                          menu, instance, param);
  };
  return *this;
}

CallRecorder& CallRecorder::MessageBoxes() {
  // No box is shown; the call is answered with IDOK.
  Platform().MessageBoxW = [](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    Record("MessageBoxW(" + Join({Window(owner), Quoted(text), Quoted(caption), Hex(type)}) + ")");
    return IDOK;
  };
  return *this;
}

CallRecorder& CallRecorder::Menus() {
  // No menu is shown; TRUE is returned at once.
  Platform().TrackPopupMenu = [](HMENU, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Record("TrackPopupMenu(" + Join({Hex(flags), std::to_string(x), std::to_string(y), Window(owner)}) + ")");
    return TRUE;
  };
  Platform().CheckMenuItem = [](HMENU menu, UINT item, UINT check) {
    Record("CheckMenuItem(" + Join({std::to_string(item), Hex(check)}) + ")");
    return RealPlatform().CheckMenuItem(menu, item, check);
  };
  Platform().InsertMenuItemW = [](HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    // Only an item whose text is set through MIIM_STRING shows that text; other items record an
    // empty quoted string.
    std::string text = (info->fMask & MIIM_STRING) && info->dwTypeData ? WideToUtf8(info->dwTypeData) : "";
    Record("InsertMenuItemW(" + Join({std::to_string(item), "\"" + text + "\""}) + ")");
    return RealPlatform().InsertMenuItemW(menu, item, byPosition, info);
  };
  return *this;
}

CallRecorder& CallRecorder::Shell() {
  Platform().Shell_NotifyIconW = [](DWORD message, PNOTIFYICONDATAW data) {
    // The names are indexed by message value, NIM_ADD being 0 through NIM_SETVERSION being 4; any
    // other value prints as hex.
    static const char* kNames[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE", "NIM_SETFOCUS", "NIM_SETVERSION"};
    // uVersion is read only for NIM_SETVERSION, since it shares storage with uTimeout.
    std::string version = message == NIM_SETVERSION ? ", version " + std::to_string(data->uVersion) : "";
    Record("Shell_NotifyIconW(" + Join({message < 5 ? kNames[message] : Hex(message), std::to_string(data->cbSize),
                                        Window(data->hWnd), std::to_string(data->uID), Hex(data->uFlags),
                                        Hex(data->uCallbackMessage), Quoted(data->szTip)}) + version + ")");
    return TRUE;
  };
  Platform().ShellExecuteW = [](HWND w, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                INT show) {
    Record("ShellExecuteW(" + Join({Window(w), Text(verb), Text(file), Quoted(parameters), Quoted(directory),
                                    std::to_string(show)}) + ")");
    // ShellExecuteW reports success with a value above 32, so callers take the recorded launch as
    // done even though nothing is started.
    return reinterpret_cast<HINSTANCE>(33);
  };
  return *this;
}

CallRecorder& CallRecorder::Multimedia() {
  Platform().timeBeginPeriod = [](UINT period) {
    Record("timeBeginPeriod(" + std::to_string(period) + ")");
    return RealPlatform().timeBeginPeriod(period);
  };
  Platform().timeEndPeriod = [](UINT period) {
    Record("timeEndPeriod(" + std::to_string(period) + ")");
    return RealPlatform().timeEndPeriod(period);
  };
  Platform().timeSetEvent = [](UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    Record("timeSetEvent(" + Join({std::to_string(delay), std::to_string(resolution), Hex(flags)}) + ")");
    return RealPlatform().timeSetEvent(delay, resolution, callback, user, flags);
  };
  Platform().timeKillEvent = [](UINT id) {
    // The id is not recorded, so expected sequences need not know which id the system handed out.
    Record("timeKillEvent");
    return RealPlatform().timeKillEvent(id);
  };
  // Sounds are recorded but not played, and TRUE reports success.
  Platform().PlaySoundW = [](LPCWSTR sound, HMODULE, DWORD flags) {
    Record("PlaySoundW(" + Join({SoundName(sound, flags), Hex(flags)}) + ")");
    return TRUE;
  };
  return *this;
}

CallRecorder& CallRecorder::WindowTimers() {
  Platform().SetTimer = [](HWND w, UINT_PTR id, UINT elapse, TIMERPROC callback) {
    // The callback is shown only as present or null, since its address differs between runs.
    Record("SetTimer(" + Join({Window(w), std::to_string(id), std::to_string(elapse), callback ? "callback" : "null"}) +
           ")");
    return RealPlatform().SetTimer(w, id, elapse, callback);
  };
  Platform().KillTimer = [](HWND w, UINT_PTR id) {
    Record("KillTimer(" + Join({Window(w), std::to_string(id)}) + ")");
    return RealPlatform().KillTimer(w, id);
  };
  return *this;
}

CallRecorder& CallRecorder::Hotkeys() {
  Platform().RegisterHotKey = [](HWND w, int id, UINT modifiers, UINT key) {
    Record("RegisterHotKey(" + Join({Window(w), std::to_string(id), Hex(modifiers), Hex(key)}) + ")");
    return RealPlatform().RegisterHotKey(w, id, modifiers, key);
  };
  Platform().UnregisterHotKey = [](HWND w, int id) {
    Record("UnregisterHotKey(" + Join({Window(w), std::to_string(id)}) + ")");
    return RealPlatform().UnregisterHotKey(w, id);
  };
  return *this;
}

CallRecorder& CallRecorder::Mutexes() {
  // The real mutex is still created, so the recorded waits, releases and closes act on a live
  // object.
  Platform().CreateMutexW = [](LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name) {
    Record("CreateMutexW(" + Join({attributes ? "attributes" : "0", initialOwner ? "TRUE" : "FALSE", Text(name)}) +
           ")");
    HANDLE mutex = RealPlatform().CreateMutexW(attributes, initialOwner, name);
    if (mutex) mutexNames[mutex] = Text(name);
    return mutex;
  };
  Platform().WaitForSingleObject = [](HANDLE object, DWORD milliseconds) {
    RecordWait(object, milliseconds);
    return RealPlatform().WaitForSingleObject(object, milliseconds);
  };
  Platform().ReleaseMutex = [](HANDLE mutex) {
    Record("ReleaseMutex(" + Mutex(mutex) + ")");
    return RealPlatform().ReleaseMutex(mutex);
  };
  // Every handle closed while this group is in force is recorded, not only mutexes; unknown
  // handles show as hex.
  Platform().CloseHandle = [](HANDLE object) {
    Record("CloseHandle(" + Mutex(object) + ")");
    mutexNames.erase(object);
    return RealPlatform().CloseHandle(object);
  };
  return *this;
}

// Waits are recorded but not made: each returns the chosen result at once, for example
// WAIT_TIMEOUT with no real object timing out.
CallRecorder& CallRecorder::AnswerWaits(DWORD result) {
  waitAnswer = result;
  Platform().WaitForSingleObject = [](HANDLE object, DWORD milliseconds) {
    RecordWait(object, milliseconds);
    return waitAnswer;
  };
  return *this;
}

CallRecorder& CallRecorder::Profiles() {
  Platform().GetPrivateProfileStringW = [](LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                           DWORD size, LPCWSTR fileName) {
    Record("GetPrivateProfileStringW(" + Join({Text(section), Text(key)}) + ")");
    return RealPlatform().GetPrivateProfileStringW(section, key, defaultValue, buffer, size, fileName);
  };
  Platform().WritePrivateProfileStringW = [](LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
    Record("WritePrivateProfileStringW(" + Join({Text(section), Text(key), Text(value)}) + ")");
    return RealPlatform().WritePrivateProfileStringW(section, key, value, fileName);
  };
  return *this;
}

CallRecorder& CallRecorder::Files() {
  Platform().CreateFileW = [](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    HANDLE file = RealPlatform().CreateFileW(path, access, share, security, disposition, flagsAndAttributes,
                                             templateFile);
    // The last error is saved and set again after recording, since building the line may change it
    // and callers read it after a failed call.
    const DWORD error = ::GetLastError();
    Record("CreateFileW(" +
           Join({Text(path), Hex(access), Hex(share), std::to_string(disposition), Hex(flagsAndAttributes)}) + ")");
    ::SetLastError(error);
    return file;
  };
  Platform().CopyFileW = [](LPCWSTR existing, LPCWSTR copy, BOOL failIfExists) {
    BOOL done = RealPlatform().CopyFileW(existing, copy, failIfExists);
    const DWORD error = ::GetLastError();
    Record("CopyFileW(" + Join({Text(existing), Text(copy), failIfExists ? "TRUE" : "FALSE"}) + ")");
    ::SetLastError(error);
    return done;
  };
  Platform().MoveFileExW = [](LPCWSTR existing, LPCWSTR target, DWORD flags) {
    BOOL done = RealPlatform().MoveFileExW(existing, target, flags);
    const DWORD error = ::GetLastError();
    Record("MoveFileExW(" + Join({Text(existing), Text(target), Hex(flags)}) + ")");
    ::SetLastError(error);
    return done;
  };
  Platform().DeleteFileW = [](LPCWSTR path) {
    BOOL done = RealPlatform().DeleteFileW(path);
    const DWORD error = ::GetLastError();
    Record("DeleteFileW(" + Text(path) + ")");
    ::SetLastError(error);
    return done;
  };
  return *this;
}

// Naming a window again replaces its earlier name.
void CallRecorder::Name(HWND window, std::string name) { names[window] = std::move(name); }

std::string CallRecorder::NameOf(HWND window) const {
  auto found = names.find(window);
  return found != names.end() ? found->second : Hex(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
}

const std::vector<std::string>& CallRecorder::Calls() const { return log; }

// Keeps the lines that begin with prefix; for example, "SetTimer(" picks the timer calls out of a
// mixed log. A line shorter than the prefix does not match.
std::vector<std::string> CallRecorder::CallsStartingWith(const std::string& prefix) const {
  std::lock_guard<std::mutex> hold(logLock);
  std::vector<std::string> result;
  for (const std::string& line : log) {
    if (line.compare(0, prefix.size(), prefix) == 0) result.push_back(line);
  }
  return result;
}

void CallRecorder::Clear() {
  std::lock_guard<std::mutex> hold(logLock);
  log.clear();
}

std::string ShowSequences(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  std::ostringstream text;
  text << "\nactual:\n";
  for (const std::string& line : actual) text << "  " << line << "\n";
  text << "expected:\n";
  for (const std::string& line : expected) text << "  " << line << "\n";
  return text.str();
}

// Each round empties the message queue, runs the application's synchronize hook if one is set, and
// then checks done. So done is checked at least once, even with a zero timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = ::GetTickCount();
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (Application && Application->SynchronizeHook) Application->SynchronizeHook();
    if (done()) return true;
    // Unsigned subtraction keeps the elapsed time right across GetTickCount's wrap after about
    // 49.7 days.
    DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(timeoutMs - elapsed, 5), QS_ALLINPUT);
  }
}

// The condition never holds, so this pumps messages for the whole time.
void PumpFor(DWORD milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

}  // namespace lumek::test
