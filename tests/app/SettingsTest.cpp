// LUMEK.ini beside the executable: the read pass at start-up and the write
// pass at close, against a real main form in a private directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/FileLockName.h"
#include "framework/Menus.h"
#include "framework/Strings.h"
#include "tests/app/MainFormFixture.h"
#include "tests/support/Files.h"
#include "timers/HiTimer.h"

namespace lumek::test {
namespace {

// The bytes the close leaves in a file that was empty or absent: the section, then every key in
// the write pass's order with the stored state's values, each line ended by CRLF.
constexpr char kUnchangedPass[] =
    "[SET]\r\nXVISIBLE=1\r\nYVISIBLE=1\r\nWARP=0\r\nXYCOLOR=255\r\nXYBOLD=1\r\nSOUND=1\r\nSPEED=20\r\nALLSCREENS=0\r\n"
    "HOTKEY=Ctrl+Shift+F2\r\nSTAYKEY=\r\n"
    "OPACITY=100\r\nOUTLINE=0\r\nOUTLINECOLOR=0\r\nGAP=0\r\nLENGTH=0\r\nAUTOHIDE=0\r\n";

// The option state as one line, so a table row states all of it at once.
std::string StateOf(TMainForm1& f) {
  // The windows come from XForm1 and YForm1 rather than from f. Thickness is the X window's width
  // and the Y window's height. The three timer digits are Timer1, Timer2 and Timer3 enabled, and
  // each menu group gives one digit per item; the stored state reads "timers 110" and "N5/6/11/12
  // 1000".
  return "lines " + std::string(XForm1->Visible() ? "X" : "-") + (YForm1->Visible() ? "Y" : "-") + " color " +
         std::to_string(XForm1->Color()) + "/" + std::to_string(YForm1->Color()) + " bold " +
         std::to_string(XForm1->Width()) + "/" + std::to_string(YForm1->Height()) + " speed " +
         std::to_string(f.Timer1->Interval()) + " timers " + (f.Timer1->Enabled() ? "1" : "0") +
         (f.Timer2->Enabled() ? "1" : "0") + (f.Timer3->Enabled() ? "1" : "0") + " N21/22 " + Marks({f.N21, f.N22}) +
         " N19 " + Marks({f.N19}) + " N1 " + Marks({f.N1}) + " N5/6/11/12 " + Marks({f.N5, f.N6, f.N11, f.N12}) +
         " N14/15/16/17 " + Marks({f.N14, f.N15, f.N16, f.N17}) + " N24 " + Marks({f.N24});
}

// What StateOf gives when no key overrides anything: both lines shown, colour 255, thickness 1, a
// 20 ms interval, and the first two timers running.
constexpr char kStoredState[] =
    "lines XY color 255/255 bold 1/1 speed 20 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 1000 N24 0";

// The write pass in its order; a key the file already held keeps its place
// at the top (the profile functions rewrite a line in place).
std::string WritePass(const std::string& keptKey, const std::string& keptValue) {
  // The keys in the order the pass writes them, each with the stored state's value.
  static const char* kPass[][2] = {{"XVISIBLE", "1"}, {"YVISIBLE", "1"}, {"WARP", "0"},  {"XYCOLOR", "255"},
                                   {"XYBOLD", "1"},   {"SOUND", "1"},    {"SPEED", "20"}, {"ALLSCREENS", "0"},
                                   {"HOTKEY", "Ctrl+Shift+F2"}, {"STAYKEY", ""}, {"OPACITY", "100"},
                                   {"OUTLINE", "0"}, {"OUTLINECOLOR", "0"}, {"GAP", "0"}, {"LENGTH", "0"},
                                   {"AUTOHIDE", "0"}};
  std::string text = "[SET]\r\n";
  // A key the file held before the save comes first. WritePass("SPEED", "100") gives
  // "[SET]\r\nSPEED=100\r\nXVISIBLE=1\r\n..." and SPEED is skipped further down.
  if (!keptKey.empty()) text += keptKey + "=" + keptValue + "\r\n";
  for (const auto& [key, value] : kPass) {
    // Every other key is appended after it in pass order with its stored value, so this models a
    // file that held the one kept key and nothing else.
    if (key != keptKey) text += std::string(key) + "=" + value + "\r\n";
  }
  return text;
}

// Each row puts one key in the file, or no file at all. It checks the state the read pass builds
// and the value the close then writes for that key.
TEST(SettingsRead, EachKeyLandsInItsMarksWindowsAndTimersAndIsWrittenBack) {
  struct Row {
    const char* name;
    const char* key;  // "": no file at all
    const char* value;
    // The StateOf line expected after construction.
    const char* state;
    // The value the write pass gives the row's key; out-of-range input comes back as the stored
    // value.
    const char* writtenBack;
  } rows[] = {
      {"no file: the stored state", "", "", kStoredState, ""},
      {"XYBOLD=7 is applied unchanged, N5 keeps its mark", "XYBOLD", "7",
       "lines XY color 255/255 bold 7/7 speed 20 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 1000 N24 0",
       "7"},
      {"XYBOLD=3 checks N11 alone", "XYBOLD", "3",
       "lines XY color 255/255 bold 3/3 speed 20 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 0010 N14/15/16/17 1000 N24 0",
       "3"},
      {"SPEED=100 is kept, N14 keeps its mark", "SPEED", "100",
       "lines XY color 255/255 bold 1/1 speed 100 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 1000 N24 0",
       "100"},
      {"SPEED=180 checks N16 alone", "SPEED", "180",
       "lines XY color 255/255 bold 1/1 speed 180 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 0010 N24 0",
       "180"},
      {"XVISIBLE=0 hides the vertical line", "XVISIBLE", "0",
       "lines -Y color 255/255 bold 1/1 speed 20 timers 110 N21/22 01 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 1000 N24 0",
       "0"},
      {"WARP=1 starts the warp timer", "WARP", "1",
       "lines XY color 255/255 bold 1/1 speed 20 timers 111 N21/22 11 N19 1 N1 1 N5/6/11/12 1000 N14/15/16/17 1000 N24 0",
       "1"},
      {"SOUND=0 stops the heartbeat timer", "SOUND", "0",
       "lines XY color 255/255 bold 1/1 speed 20 timers 100 N21/22 11 N19 0 N1 0 N5/6/11/12 1000 N14/15/16/17 1000 N24 0",
       "0"},
      {"a hexadecimal colour gives green lines, written back in decimal", "XYCOLOR", "0x0000FF00",
       "lines XY color 65280/65280 bold 1/1 speed 20 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 "
       "1000 N24 0",
       "65280"},
      {"ALLSCREENS=1 checks N24 and is written back after the older keys", "ALLSCREENS", "1",
       "lines XY color 255/255 bold 1/1 speed 20 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 1000 "
       "N24 1",
       "1"},
      {"XYBOLD=99999 reads as the stored thickness and is never written back", "XYBOLD", "99999", kStoredState, "1"},
      {"XYBOLD=0 reads as the stored thickness", "XYBOLD", "0", kStoredState, "1"},
      {"SPEED=0 reads as the stored 20 ms", "SPEED", "0", kStoredState, "20"},
      {"SPEED=-5 reads as the stored 20 ms", "SPEED", "-5", kStoredState, "20"},
      {"ALLSCREENS that is no number keeps the stored state", "ALLSCREENS", "yes",
       "lines XY color 255/255 bold 1/1 speed 20 timers 110 N21/22 11 N19 0 N1 1 N5/6/11/12 1000 N14/15/16/17 1000 "
       "N24 0",
       "0"},
  };
  // A fresh fixture per row, so neither the file nor the form carries over between rows.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app(WindowsOffTheDesktop());
    // A key of "" has a zero first character, so no file is written and the read pass finds
    // nothing.
    if (*row.key) app.WriteIni(std::string("[SET]\r\n") + row.key + "=" + row.value + "\r\n");
    TMainForm1& form = app.Construct();
    EXPECT_EQ(StateOf(form), row.state);
    // With no file, the close writes the whole pass into a new one, giving kUnchangedPass.
    // Otherwise the row's key keeps the first line; XYBOLD=99999 comes back as "XYBOLD=1" at the
    // top.
    EXPECT_EQ(app.Close(), *row.key ? WritePass(row.key, row.writtenBack) : std::string(kUnchangedPass));
  }
}

// The settings must be read and written through a directory whose name takes more than the ANSI
// code page.
TEST(SettingsRead, AFolderNamedInAnyScriptIsTheSettingsDirectory) {
  struct Row {
    const char* name;
    std::wstring directoryName;
  } rows[] = {
      // Its Shift-JIS second byte is '\', which the code-page rules had to step over.
      {"a kanji whose Shift-JIS second byte is a backslash", L"\u8868"},
      // Names the ANSI code page cannot spell, Japanese or not: Latin letters, Hangul whose
      // UTF-16 low byte is 0x5C, and a character outside the basic plane.
      {"outside the code page: Latin, Hangul and an emoji", L"Lumek \u00DC\u00E9 \uD55C \U0001F600"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The fixture's private directory gets the row's name, so LUMEK.ini's path holds those
    // characters.
    MainFormFixture::Options options;
    options.directoryName = row.directoryName;
    MainFormFixture app(options);
    app.WriteIni("[SET]\r\nXYBOLD=2\r\n");
    TMainForm1& form = app.Construct();
    // A width of 2 only appears if XYBOLD=2 was read through that path; the stored thickness is 1.
    EXPECT_EQ(XForm1->Width(), 2);
    EXPECT_TRUE(form.N6->Checked());
    // The path goes into the failure message, so a row that fails shows which name broke.
    EXPECT_EQ(app.Close(), WritePass("XYBOLD", "2")) << WideToUtf8(app.IniPath());
  }
}

// Fails only the XYCOLOR write. Every other call goes to the real function, including the null-key
// flush, so a pass fails midway after the keys before XYCOLOR went through.
BOOL RefuseTheColour(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (key && std::wstring(key) == L"XYCOLOR") return FALSE;
  return RealPlatform().WritePrivateProfileStringW(section, key, value, file);
}

// The file the box's Retry makes writable again, and the answers it gave.
HANDLE heldUntilRetry = INVALID_HANDLE_VALUE;
// Records the box's style and the first line of its text. The first box while a handle is held
// closes that handle and answers Retry; any later box answers Cancel.
int RetryOnceReleased(HWND, LPCWSTR text, LPCWSTR, UINT type) {
  CallRecorder::Record("box " + std::to_string(type) + ": " + WideToUtf8(text).substr(0, WideToUtf8(text).find('\n')));
  // No held file left: the box is answered Cancel.
  if (heldUntilRetry == INVALID_HANDLE_VALUE) return IDCANCEL;
  ::CloseHandle(heldUntilRetry);
  // Cleared so a second box in the same test is answered Cancel, not Retry.
  heldUntilRetry = INVALID_HANDLE_VALUE;
  return IDRETRY;
}

// Saving at exit with the file held open: Retry is answered once the file is released, and a later
// failure is answered Cancel.
TEST(SettingsWrite, AFailedSaveAtExitAsksRetryOrCancelAndRetryRunsTheWholePassAgain) {
  MainFormFixture app;
  TMainForm1& form = app.Construct();
  // N12Click gives a thickness of 4, as the expected "XYBOLD=4" below bears out.
  form.N12Click(form.N12);
  // An empty file, so the bytes after the save are exactly the keys this pass wrote.
  app.WriteIni("");
  Platform().MessageBoxW = &RetryOnceReleased;
  // The style number is MB_RETRYCANCEL | MB_ICONERROR. The recorded text starts with the settings
  // path and the message that follows it.
  const std::string box = "box " + std::to_string(MB_RETRYCANCEL | MB_ICONERROR) + ": " +
                          WideToUtf8(app.IniPath()) + " に書き込めません。";
  std::string expected = kUnchangedPass;
  // "XYBOLD=1" is 8 characters, so only that key's value changes in the expected text.
  expected.replace(expected.find("XYBOLD=1"), 8, "XYBOLD=4");
  // Retry once the file is no longer held: the next save writes every key.
  heldUntilRetry = ::CreateFileW(app.IniPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(heldUntilRetry, INVALID_HANDLE_VALUE);
  form.X1Click(form.X1);
  // Exactly one box. The first attempt fails, Retry releases the file, and the second attempt
  // succeeds with no box.
  EXPECT_EQ(app.Recorder().CallsStartingWith("box "), std::vector<std::string>{box});
  EXPECT_EQ(app.IniBytes(), expected);

  // Cancel after a write that failed midway: the file stays as it was, and the exit goes on.
  app.Recorder().Clear();
  // Emptied again so that any key written before the refusal would show in the bytes.
  app.WriteIni("");
  // The XYCOLOR write now fails; the keys before it still reach the real function.
  Platform().WritePrivateProfileStringW = &RefuseTheColour;
  EXPECT_NO_THROW(form.X1Click(form.X1));
  // Put back at once, so the refusal covers only this one close.
  Platform().WritePrivateProfileStringW = RealPlatform().WritePrivateProfileStringW;
  EXPECT_EQ(app.Recorder().CallsStartingWith("box "), std::vector<std::string>{box});
  // Still empty, although the keys before XYCOLOR were written: those writes went to the copy,
  // which is dropped when the save fails.
  EXPECT_EQ(app.IniBytes(), "");
  // Not the application's main form: closing it must not end the application.
  EXPECT_FALSE(Application->Terminated());
}

// A module path longer than MAX_PATH must still be found whole, both for the settings beside it
// and for the name N9 hands to the shell.
TEST(SettingsPath, AModulePathLongerThanTheOldLimitIsReadWhole) {
  MainFormFixture::Options options;
  // The name alone is 309 characters, beyond MAX_PATH's 260, so a fixed MAX_PATH buffer could not
  // hold the path.
  options.exeName = L"LUMEK" + std::wstring(300, L'x') + L".exe";
  MainFormFixture app(options);
  app.WriteIni("[SET]\r\nXYBOLD=3\r\n");
  TMainForm1& form = app.Construct();
  EXPECT_TRUE(form.N11->Checked()) << "the settings beside the executable were read";
  EXPECT_EQ(app.Close(), WritePass("XYBOLD", "3"));
  app.Recorder().Clear();
  // N9Click issues one ShellExecuteW call; its parameters must hold the whole 300-character stem
  // of the executable's name.
  form.N9Click(form.N9);
  std::vector<std::string> opened = app.Recorder().CallsStartingWith("ShellExecuteW");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("sn=LUMEK" + std::string(300, 'x') + ", \"\", \"\", 5)"), std::string::npos)
      << opened[0];
}

TEST(SettingsPath, ACutOffModulePathReadsWritesAndOpensNothing) {
  MainFormFixture::Options options;
  // Longer than the longest path the platform hands out: it stays cut off however large the buffer.
  options.exeName = L"LUMEK" + std::wstring(33000, L'x') + L".exe";
  MainFormFixture app(options);
  // Where a cut-off path would point: the settings directory itself.
  const std::string file = "[SET]\r\nXYBOLD=3\r\nSOUND=0\r\n";
  app.WriteIni(file);
  app.Recorder().Mutexes();
  TMainForm1& form = app.Construct();
  // The stored state, though the file says XYBOLD=3 and SOUND=0: the read pass read nothing.
  EXPECT_EQ(StateOf(form), kStoredState);
  // The close returns the file as written, so the write pass wrote nothing.
  EXPECT_EQ(app.Close(), file);
  EXPECT_TRUE(app.Recorder().CallsStartingWith("CreateMutexW").empty()) << "no file, so no turn to take";

  app.Recorder().Clear();
  // N8Click must open nothing when the path is cut off.
  form.N8Click(form.N8);
  EXPECT_TRUE(app.Recorder().CallsStartingWith("ShellExecuteW").empty());
  // The name is what the 32768 units held, nothing read beyond them.
  form.N9Click(form.N9);
  std::vector<std::string> opened = app.Recorder().CallsStartingWith("ShellExecuteW");
  ASSERT_EQ(opened.size(), 1u);
  // The part of the first 32768 units that follows the directory. A directory of d units leaves
  // 32768 - d units of the name.
  const std::string name = WideToUtf8(app.ModulePath().substr(app.Directory().size(), 32768 - app.Directory().size()));
  EXPECT_NE(opened[0].find("sn=" + name + ", \"\", \"\", 5)"), std::string::npos) << opened[0];
}

// A save at the session's end with no box, and destroying the form with no save at all.
TEST(SettingsWrite, SessionEndSavesSilentlyAndDeletingTheFormWritesNothing) {
  MainFormFixture app;
  app.Construct();
  // N19Click turns warp on, so the saved file holds WARP=1 where the stored state has 0.
  app.Form().N19Click(nullptr);
  // Logoff and shutdown never close the main form, so the session's end saves
  // by itself. (The real message would leave the test application
  // terminating, so the step it runs is run directly.)
  ASSERT_TRUE(Application->OnEndSession);
  // The handler is called directly, as the comment above explains.
  Application->OnEndSession(Application);
  std::string saved = app.IniBytes();
  EXPECT_NE(saved.find("WARP=1\r\n"), std::string::npos) << saved;

  // A refused write at the session's end shows no box and raises nothing.
  app.Recorder().MessageBoxes();
  // Warp goes back off, so a save that did succeed would write WARP=0 and change the bytes.
  app.Form().N19Click(nullptr);
  {
    // No sharing, so every write to the file fails while this handle is open.
    HANDLE held = ::CreateFileW(app.IniPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_NO_THROW(Application->OnEndSession(Application));
    ::CloseHandle(held);
  }
  EXPECT_TRUE(app.Recorder().CallsStartingWith("MessageBoxW").empty());
  // The file still holds the earlier save: the refused save changed nothing.
  EXPECT_EQ(app.IniBytes(), saved);

  app.DestroyForm();
  // Destroying the form writes nothing, although its warp setting now differs from the file.
  EXPECT_EQ(app.IniBytes(), saved);
}

// What a settings pass asks of the platform: the mutex calls and the profile
// calls in the order made, and nothing else.
std::vector<std::string> TurnAndProfileCalls(const CallRecorder& recorder) {
  // Keeps each recorded call that starts with one of the prefixes below, in the order it was made.
  // No line starts with two of them, so none is kept twice.
  std::vector<std::string> calls;
  static const char* kKept[] = {"CreateMutexW", "WaitForSingleObject", "ReleaseMutex", "CloseHandle",
                                "GetPrivateProfile", "WritePrivateProfile"};
  for (const std::string& line : recorder.Calls()) {
    for (const char* kept : kKept) {
      if (line.rfind(kept, 0) == 0) calls.push_back(line);
    }
  }
  return calls;
}

// The mutex name the code under test is expected to derive, worked out from the ini path by the
// same two framework functions.
std::string LockNameOf(const MainFormFixture& app) { return FileLockName(FoldedPath(app.IniPath())); }

// The mutex made and waited for before `inside`, released and closed after it.
std::vector<std::string> Turn(const std::string& lockName, const std::vector<std::string>& inside) {
  // The wait is bounded at 5000 ms. Create and wait come first, then the profile calls, then
  // release and close.
  std::vector<std::string> calls = {"CreateMutexW(0, FALSE, " + lockName + ")",
                                    "WaitForSingleObject(" + lockName + ", 5000)"};
  calls.insert(calls.end(), inside.begin(), inside.end());
  calls.push_back("ReleaseMutex(" + lockName + ")");
  calls.push_back("CloseHandle(" + lockName + ")");
  return calls;
}

// Each key once: the colour and the thickness are one value each for both lines.
const std::vector<std::string> kReadPassCalls = {
    "GetPrivateProfileStringW(SET, XVISIBLE)", "GetPrivateProfileStringW(SET, YVISIBLE)",
    "GetPrivateProfileStringW(SET, WARP)",     "GetPrivateProfileStringW(SET, XYCOLOR)",
    "GetPrivateProfileStringW(SET, XYBOLD)",   "GetPrivateProfileStringW(SET, SOUND)",
    "GetPrivateProfileStringW(SET, SPEED)",    "GetPrivateProfileStringW(SET, ALLSCREENS)",
    "GetPrivateProfileStringW(SET, HOTKEY)",   "GetPrivateProfileStringW(SET, STAYKEY)",
    "GetPrivateProfileStringW(SET, OPACITY)",  "GetPrivateProfileStringW(SET, OUTLINE)",
    "GetPrivateProfileStringW(SET, OUTLINECOLOR)", "GetPrivateProfileStringW(SET, GAP)",
    "GetPrivateProfileStringW(SET, LENGTH)",   "GetPrivateProfileStringW(SET, AUTOHIDE)",
    "WritePrivateProfileStringW(null, null, null)",
};
// The write pass of the stored state, with its thickness as given.
std::vector<std::string> WritePassCalls(const std::string& bold) {
  // The last call is the flush (all arguments null), and it is made inside the turn like every
  // write.
  return {"WritePrivateProfileStringW(SET, XVISIBLE, 1)", "WritePrivateProfileStringW(SET, YVISIBLE, 1)",
          "WritePrivateProfileStringW(SET, WARP, 0)",     "WritePrivateProfileStringW(SET, XYCOLOR, 255)",
          "WritePrivateProfileStringW(SET, XYBOLD, " + bold + ")",
          "WritePrivateProfileStringW(SET, SOUND, 1)",    "WritePrivateProfileStringW(SET, SPEED, 20)",
          "WritePrivateProfileStringW(SET, ALLSCREENS, 0)",
          "WritePrivateProfileStringW(SET, HOTKEY, Ctrl+Shift+F2)", "WritePrivateProfileStringW(SET, STAYKEY, )",
          "WritePrivateProfileStringW(SET, OPACITY, 100)", "WritePrivateProfileStringW(SET, OUTLINE, 0)",
          "WritePrivateProfileStringW(SET, OUTLINECOLOR, 0)", "WritePrivateProfileStringW(SET, GAP, 0)",
          "WritePrivateProfileStringW(SET, LENGTH, 0)",   "WritePrivateProfileStringW(SET, AUTOHIDE, 0)",
          "WritePrivateProfileStringW(null, null, null)"};
}

// Every pass, the flush included, runs between taking the file's mutex and letting it go.
TEST(SettingsTurn, EveryPassHoldsTheFilesMutexAroundAllItsProfileCallsFlushIncluded) {
  struct Row {
    const char* name;
    void (*pass)(MainFormFixture& app);  // null: the read pass the construction runs
    std::vector<std::string> inside;
  } rows[] = {
      {"read pass at start-up", nullptr, kReadPassCalls},
      {"write pass at close", [](MainFormFixture& app) { app.Close(); }, WritePassCalls("1")},
      {"write pass at the session's end", [](MainFormFixture&) { Application->OnEndSession(Application); },
       WritePassCalls("1")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app;
    // Both mutex calls and profile calls are recorded, from the read pass in Construct onward.
    app.Recorder().Mutexes().Profiles();
    app.Construct();
    if (row.pass) {
      // Cleared so that only the write pass under test is compared, not the read pass before it.
      app.Recorder().Clear();
      row.pass(app);
    }
    std::vector<std::string> calls = TurnAndProfileCalls(app.Recorder());
    std::vector<std::string> expected = Turn(LockNameOf(app), row.inside);
    EXPECT_EQ(calls, expected) << ShowSequences(calls, expected);
  }
}

// However the wait ends, both passes still run; only whether the mutex is released afterwards
// differs.
TEST(SettingsTurn, AWaitThatIsAbandonedTimesOutOrFailsStillRunsBothPasses) {
  struct Row {
    const char* name;
    DWORD answer;
    bool held;  // released after the pass, or closed at once and the pass unguarded
  } rows[] = {
      {"abandoned by a copy that ended in its pass: the turn is taken", WAIT_ABANDONED, true},
      {"timed out behind a stuck copy", WAIT_TIMEOUT, false},
      {"failed", WAIT_FAILED, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app;
    app.WriteIni("[SET]\r\nXYBOLD=3\r\n");
    // Every wait returns the row's answer, for the read pass and the write pass alike.
    app.Recorder().Mutexes().AnswerWaits(row.answer).Profiles();
    TMainForm1& form = app.Construct();
    // N11 checked means XYBOLD=3 was read, whatever the wait answered.
    EXPECT_TRUE(form.N11->Checked()) << "the read pass ran";
    app.Recorder().Clear();
    EXPECT_EQ(app.Close(), WritePass("XYBOLD", "3"));

    const std::string lockName = LockNameOf(app);
    std::vector<std::string> expected;
    // WAIT_ABANDONED grants the mutex, so it is released after the pass as usual.
    if (row.held) {
      expected = Turn(lockName, WritePassCalls("3"));
    } else {
      // On a timeout or a failure the handle is closed right after the wait, there is no
      // ReleaseMutex, and the writes run unguarded.
      expected = {"CreateMutexW(0, FALSE, " + lockName + ")", "WaitForSingleObject(" + lockName + ", 5000)",
                  "CloseHandle(" + lockName + ")"};
      for (const std::string& call : WritePassCalls("3")) expected.push_back(call);
    }
    std::vector<std::string> calls = TurnAndProfileCalls(app.Recorder());
    EXPECT_EQ(calls, expected) << ShowSequences(calls, expected);
  }
}


// Spellings that differ only in letter case must give one mutex name; different folders, drives or
// characters must give two.
TEST(SettingsTurn, TwoSpellingsOfOneFolderShareTheMutexAndTwoFoldersDoNot) {
  struct Row {
    const char* name;
    std::wstring modulePath;
    std::wstring otherModulePath;
    bool shared;
  } rows[] = {
      {"ASCII letters in the other case", L"C:\\Tools\\LUMEK.exe", L"c:\\TOOLS\\lumek.EXE", true},
      {"a full-width letter in the other case", L"C:\\\uFF21\\LUMEK.exe", L"C:\\\uFF41\\LUMEK.exe", true},
      // Their Shift-JIS second bytes are "A" and "a".
      {"two katakana", L"C:\\\u30A2\\LUMEK.exe", L"C:\\\u30C2\\LUMEK.exe", false},
      {"a letter outside the code page in the other case", L"C:\\\u00DC\\LUMEK.exe", L"C:\\\u00FC\\LUMEK.exe",
       true},
      {"one letter more", L"C:\\Tools\\LUMEK.exe", L"C:\\Tools2\\LUMEK.exe", false},
      {"the same folder name on another drive", L"C:\\Tools\\LUMEK.exe", L"D:\\Tools\\LUMEK.exe", false},
  };
  // The mutex the read pass takes when the executable reports `modulePath`, in a folder that
  // takes files (the folders are made up: each probe gets a handle to nothing).
  auto lockNameFor = [](const std::wstring& modulePath) {
    MainFormFixture app;
    // The executable reports this path, so the settings file and its mutex follow from it.
    app.ReportModulePath(modulePath);
    app.Recorder().Mutexes();
    // Each CreateFileW gets a handle to NUL, so the probe succeeds and the settings stay beside
    // the reported executable.
    Platform().CreateFileW = [](LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
      return ::CreateFileW(L"NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    app.Construct();
    std::vector<std::string> made = app.Recorder().CallsStartingWith("CreateMutexW");
    // Text that no recorded mutex line can equal, naming how many mutexes were made.
    return made.size() == 1 ? made[0] : "not one mutex: " + std::to_string(made.size());
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string lockName = lockNameFor(row.modulePath);
    const std::string otherLockName = lockNameFor(row.otherModulePath);
    // The names compare equal exactly when the row says the two paths are one folder.
    EXPECT_EQ(lockName == otherLockName, row.shared) << lockName << "\n" << otherLockName;
  }
}

// Profile calls are not recorded here, so only the turn's own calls remain to compare.
TEST(SettingsTurn, ARefusedWriteAsksWithTheTurnLetGo) {
  MainFormFixture app;
  app.Recorder().Mutexes();
  app.Construct();
  app.Recorder().Clear();
  Platform().WritePrivateProfileStringW = &RefuseTheColour;
  app.Recorder().MessageBoxes();
  app.Close();
  Platform().WritePrivateProfileStringW = RealPlatform().WritePrivateProfileStringW;
  // One box: after Cancel the pass is not run again.
  EXPECT_EQ(app.Recorder().CallsStartingWith("MessageBoxW").size(), 1u) << "answered, as Cancel";
  std::vector<std::string> calls = TurnAndProfileCalls(app.Recorder());
  // One whole turn with nothing inside it: created, waited on, released and closed once, with no
  // second turn after the refusal.
  std::vector<std::string> expected = Turn(LockNameOf(app), {});
  EXPECT_EQ(calls, expected) << ShowSequences(calls, expected);
}

// The profile writes, each with the name of the file it went to.
BOOL RecordWriteAndItsFile(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  // Null parts are recorded as "null", which is how the flush shows.
  auto text = [](LPCWSTR part) { return part ? WideToUtf8(part) : std::string("null"); };
  const std::wstring path = file;
  // Only the file name after the last backslash is recorded, so the expected lines can tell
  // LUMEK.ini from LUMEK.ini.new.
  CallRecorder::Record("WritePrivateProfileStringW(" + text(section) + ", " + text(key) + ", " + text(value) +
                       ") to " + WideToUtf8(path.substr(path.find_last_of(L'\\') + 1)));
  return RealPlatform().WritePrivateProfileStringW(section, key, value, file);
}

// What a save asks of the platform: its turn, its file calls and its profile writes.
std::vector<std::string> SaveCalls(const CallRecorder& recorder) {
  std::vector<std::string> calls;
  // The calls a save makes to the mutex, to whole files and to the profile writes; reads are left
  // out.
  static const char* kKept[] = {"CreateMutexW", "WaitForSingleObject", "ReleaseMutex", "CloseHandle",
                                "CopyFileW",    "MoveFileExW",         "DeleteFileW",  "WritePrivateProfile"};
  for (const std::string& line : recorder.Calls()) {
    for (const char* kept : kKept) {
      if (line.rfind(kept, 0) == 0) calls.push_back(line);
    }
  }
  return calls;
}

// The save copies the file to LUMEK.ini.new, writes every key to the copy, and moves the copy over
// the file, all inside one turn.
TEST(SettingsSave, ACopyOfTheFileIsWrittenFlushedAndPutInPlaceInOneStepInsideTheTurn) {
  struct Row {
    const char* name;
    const char* file;  // null: no file yet
    bool sessionEnd;
  } rows[] = {
      {"exit with a file to start from", "[SET]\r\nXYBOLD=3\r\n", false},
      {"the session's end takes the same way", "[SET]\r\nXYBOLD=3\r\n", true},
      {"exit with no file yet: the copy starts empty", nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app;
    if (row.file) app.WriteIni(row.file);
    TMainForm1& form = app.Construct();
    // Thickness 4, so the save changes the file.
    form.N12Click(form.N12);
    app.Recorder().Mutexes().Files();
    // Installed after Construct, so only the save's writes carry a file name.
    Platform().WritePrivateProfileStringW = &RecordWriteAndItsFile;
    app.Recorder().Clear();
    if (row.sessionEnd) {
      Application->OnEndSession(Application);
    } else {
      app.Close();
    }

    const std::string lockName = LockNameOf(app);
    const std::string ini = WideToUtf8(app.IniPath());
    const std::string fresh = WideToUtf8(app.NewIniPath());
    std::vector<std::string> expected = {"CreateMutexW(0, FALSE, " + lockName + ")",
                                         "WaitForSingleObject(" + lockName + ", 5000)",
                                         "CopyFileW(" + ini + ", " + fresh + ", FALSE)"};
    // With no file to copy, any leftover copy is deleted, so the writes start from an empty file.
    if (!row.file) expected.push_back("DeleteFileW(" + fresh + ")");
    for (std::string call : WritePassCalls("4")) expected.push_back(call + " to LUMEK.ini.new");
    // 0x9 is MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH: the copy replaces the file, and
    // the call returns only once the move is on disk.
    expected.push_back("MoveFileExW(" + fresh + ", " + ini + ", 0x9)");
    expected.push_back("ReleaseMutex(" + lockName + ")");
    expected.push_back("CloseHandle(" + lockName + ")");
    std::vector<std::string> calls = SaveCalls(app.Recorder());
    EXPECT_EQ(calls, expected) << ShowSequences(calls, expected);
    // With a starting file, XYBOLD keeps its first place. With none, the keys come in pass order,
    // as kUnchangedPass with XYBOLD=4.
    EXPECT_EQ(app.IniBytes(), row.file ? WritePass("XYBOLD", "4") : [] {
      std::string pass = kUnchangedPass;
      return pass.replace(pass.find("XYBOLD=1"), 8, "XYBOLD=4");
    }());
    // Moved over the file, the copy no longer exists under its own name.
    EXPECT_FALSE(app.NewIniExists());
  }
}

// Fails every call with the given error, so a row can choose the last-error code the refused
// replace reports.
template <DWORD error>
BOOL RefuseTheReplace(LPCWSTR, LPCWSTR, DWORD) {
  ::SetLastError(error);
  return FALSE;
}

TEST(SettingsSave, ARefusedCopyReplaceOrWriteAsksNamingTheFileDeletesTheCopyAndLeavesTheFileWhole) {
  struct Row {
    const char* name;
    void (*refuse)();
  } rows[] = {
      {"the copy refused", [] { Platform().CopyFileW = &RefuseCopy<ERROR_SHARING_VIOLATION>; }},
      {"the replace refused", [] { Platform().MoveFileExW = &RefuseTheReplace<ERROR_WRITE_FAULT>; }},
      {"a write refused midway", [] { Platform().WritePrivateProfileStringW = &RefuseTheColour; }},
  };
  // A comment line, a second section and no final CRLF: any rewrite of the file would change these
  // bytes.
  const std::string file = "; written by hand\r\n[SET]\r\nXYBOLD=3\r\n\r\n[OTHER]\r\nKEY=value";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app;
    app.WriteIni(file);
    TMainForm1& form = app.Construct();
    form.N12Click(form.N12);
    app.Recorder().Files();
    app.Recorder().MessageBoxes();
    row.refuse();
    app.Close();
    std::vector<std::string> boxes = app.Recorder().CallsStartingWith("MessageBoxW");
    ASSERT_EQ(boxes.size(), 1u);
    // The recorded text starts with a quote and the full settings path.
    EXPECT_NE(boxes[0].find("\"" + WideToUtf8(app.IniPath()) + " に書き込めません。"), std::string::npos) << boxes[0];
    EXPECT_EQ(app.IniBytes(), file);
    EXPECT_FALSE(app.NewIniExists());
    // The copy is deleted exactly once, whichever step was refused.
    EXPECT_EQ(app.Recorder().CallsStartingWith("DeleteFileW(" + WideToUtf8(app.NewIniPath()) + ")").size(), 1u);
  }
}

TEST(SettingsSave, AReadOnlyFileGivesTheBoxAndExitTriesAgainOnceItIsWritable) {
  MainFormFixture app;
  const std::string file = "[SET]\r\nXYBOLD=3\r\n";
  app.WriteIni(file);
  TMainForm1& form = app.Construct();
  form.N12Click(form.N12);
  // A read-only file refuses the save.
  ASSERT_TRUE(::SetFileAttributesW(app.IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
  app.Recorder().MessageBoxes();
  form.X1Click(form.X1);
  std::vector<std::string> boxes = app.Recorder().CallsStartingWith("MessageBoxW");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(WideToUtf8(app.IniPath()) + " に書き込めません"), std::string::npos) << boxes[0];
  EXPECT_EQ(app.IniBytes(), file);
  EXPECT_FALSE(app.NewIniExists());
  // A failed save at exit leaves the application running.
  EXPECT_FALSE(Application->Terminated());

  ASSERT_TRUE(::SetFileAttributesW(app.IniPath().c_str(), FILE_ATTRIBUTE_NORMAL));
  // With the attribute cleared, the same exit saves.
  form.X1Click(form.X1);
  EXPECT_EQ(app.IniBytes(), WritePass("XYBOLD", "4"));
}

TEST(SettingsSave, AFolderThatTakesNoNewFileGetsTheWritesInPlace) {
  MainFormFixture app;
  app.WriteIni("[SET]\r\nXYBOLD=3\r\n");
  TMainForm1& form = app.Construct();
  form.N12Click(form.N12);
  // The folder takes no new file.
  Platform().CopyFileW = &RefuseCopy<ERROR_ACCESS_DENIED>;
  app.Recorder().Profiles();
  Platform().WritePrivateProfileStringW = &RecordWriteAndItsFile;
  EXPECT_EQ(app.Close(), WritePass("XYBOLD", "4"));
  std::vector<std::string> expected;
  // Every write goes to LUMEK.ini itself, in pass order.
  for (std::string call : WritePassCalls("4")) expected.push_back(call + " to LUMEK.ini");
  std::vector<std::string> calls = app.Recorder().CallsStartingWith("WritePrivateProfileStringW");
  EXPECT_EQ(calls, expected) << ShowSequences(calls, expected);
  EXPECT_FALSE(app.NewIniExists());
}

TEST(SettingsSave, AFileThatMayBeWrittenButNotReplacedGetsTheWritesInPlace) {
  struct Row {
    const char* name;
    void (*hold)(MainFormFixture& app, UniqueFile& holder);
  } rows[] = {
      {"the replace refused as denied",
       [](MainFormFixture&, UniqueFile&) { Platform().MoveFileExW = &RefuseTheReplace<ERROR_ACCESS_DENIED>; }},
      {"the replace refused as shared",
       [](MainFormFixture&, UniqueFile&) {
         Platform().MoveFileExW = &RefuseTheReplace<ERROR_SHARING_VIOLATION>;
       }},
      // Another program reading and writing the file, and not letting it be deleted.
      {"the file held open by another program",
       [](MainFormFixture& app, UniqueFile& holder) {
         // Reading and writing are shared, deleting is not, so writes in place succeed while the
         // file cannot be replaced.
         holder.reset(::CreateFileW(app.IniPath().c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
         ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MainFormFixture app;
    app.WriteIni("[SET]\r\nXYBOLD=3\r\n");
    TMainForm1& form = app.Construct();
    form.N12Click(form.N12);
    // Declared before hold runs, so the handle stays open through Close and is closed only at the
    // end of the row.
    UniqueFile holder;
    row.hold(app, holder);
    // Each row still ends with the full pass in the file, written in place.
    EXPECT_EQ(app.Close(), WritePass("XYBOLD", "4"));
    EXPECT_FALSE(app.NewIniExists());
  }
}

TEST(SettingsSave, ALeftoverNewFileIsIgnoredByTheReadAndReplacedByTheSave) {
  MainFormFixture app;
  app.WriteIni("[SET]\r\nXYBOLD=2\r\n");
  // A leftover, cut-off copy with values unlike the file's.
  app.WriteFile(L"LUMEK.ini.new", "[SET]\r\nXYBOLD=4\r\nSOUND=0\r\nWA");
  TMainForm1& form = app.Construct();
  // Thickness 2 comes from LUMEK.ini, not the 4 in the leftover copy.
  EXPECT_EQ(XForm1->Width(), 2);
  // N1 stays checked, so the leftover's SOUND=0 was not read.
  EXPECT_TRUE(form.N1->Checked());
  // The save writes the file's own values, and the leftover is gone.
  EXPECT_EQ(app.Close(), WritePass("XYBOLD", "2"));
  EXPECT_FALSE(app.NewIniExists());
}

TEST(SettingsSave, KeysSectionsAndCommentsLumekDoesNotOwnSurviveTheSave) {
  MainFormFixture app;
  app.WriteIni("; written by hand\r\n[SET]\r\nXYBOLD=3\r\nFUTURE=yes\r\n\r\n[OTHER]\r\nKEY=value\r\n");
  TMainForm1& form = app.Construct();
  form.N12Click(form.N12);
  const std::string written = app.Close();
  // Each line Lumek does not own must still be there after the save, along with the new thickness.
  for (const char* kept : {"; written by hand\r\n", "FUTURE=yes\r\n", "[OTHER]\r\nKEY=value\r\n", "XYBOLD=4\r\n"}) {
    EXPECT_NE(written.find(kept), std::string::npos) << kept << " in:\n" << written;
  }
}

TEST(SettingsPath, AFolderPathThatCannotBeReadIsSaidOnceAtTheStartAndTheStoredStateRuns) {
  MainFormFixture app;
  // Longer than the profile functions open, and not there: no copy of the file can be taken. The
  // exe's folder takes no file either, so the settings are the user's own, in that folder.
  std::wstring folder = L"C:\\missing";
  while (folder.size() <= 300) folder += L"\\" + std::wstring(60, L'm');
  app.ReportModulePath(folder + L"\\LUMEK.exe");
  NameLocalAppData(folder);
  app.Recorder().MessageBoxes();
  TMainForm1& form = app.Construct();
  // The stored state runs although nothing could be read.
  EXPECT_EQ(StateOf(form), kStoredState);
  std::vector<std::string> boxes = app.Recorder().CallsStartingWith("MessageBoxW");
  ASSERT_EQ(boxes.size(), 1u);
  // A single box at the start, naming the user's file, Lumek\LUMEK.ini under the folder.
  EXPECT_NE(boxes[0].find(WideToUtf8(folder) + "\\Lumek\\LUMEK.ini に書き込めません"), std::string::npos) << boxes[0];
}


}  // namespace
}  // namespace lumek::test
