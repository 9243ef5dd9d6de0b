// The options dialog: the hotkey field's value beside a chord, the note
// beside a field, the real dialog driven from its keyboard, and the main
// form's settings and hotkeys around it when the tray menu opens it.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <vector>

#include "app/OptionsDialog.h"
#include "framework/Strings.h"
#include "resources/OptionsDialogIds.h"
#include "tests/app/MainFormFixture.h"

namespace lumek::test {
namespace {

const HotkeyChord kShowHide{MOD_CONTROL | MOD_SHIFT, VK_F8};

TEST(HotkeyField, ValueAndWinBoxStandForTheChord) {
  struct Row {
    const char* name;
    HotkeyChord chord;
    WORD field;
    bool win;
  } rows[] = {
      {"no hotkey", {0, 0}, 0, false},
      {"Ctrl+Shift+F8", kShowHide, MAKEWORD(VK_F8, HOTKEYF_CONTROL | HOTKEYF_SHIFT), false},
      {"the field's Alt is not RegisterHotKey's", {MOD_ALT, 'K'}, MAKEWORD('K', HOTKEYF_ALT), false},
      {"Win is the box", {MOD_WIN | MOD_CONTROL, VK_F24}, MAKEWORD(VK_F24, HOTKEYF_CONTROL), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HotkeyFieldValue(row.chord), row.field);
    EXPECT_EQ(ChordFromHotkeyField(row.field, row.win), row.chord);
  }
  EXPECT_TRUE(ChordFromHotkeyField(0, true).Empty()) << "a Win box without a key is no hotkey";
  EXPECT_EQ(ChordFromHotkeyField(MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_EXT), false), (HotkeyChord{MOD_CONTROL, 'A'}));
}

TEST(HotkeyField, NoteSaysWhyAChordWillNotDo) {
  struct Row {
    const char* name;
    HotkeyChord chord;
    bool taken;
    unsigned note;
  } rows[] = {
      {"empty, even if asked", {}, true, 0},
      {"Win and a digit", {MOD_WIN, '5'}, false, 0},
      {"no modifier", {0, VK_F8}, false, IDS_OPTIONS_UNUSABLE},
      {"Shift alone", {MOD_SHIFT, 'A'}, false, IDS_OPTIONS_UNUSABLE},
      {"a key the settings cannot name", {MOD_CONTROL, VK_HOME}, false, IDS_OPTIONS_UNUSABLE},
      {"the show-or-hide chord again", kShowHide, false, IDS_OPTIONS_SAME_KEY},
      {"taken by another program", {MOD_ALT, VK_F1}, true, IDS_OPTIONS_TAKEN},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HotkeyNote(row.chord, &kShowHide, row.taken), row.note);
  }
  EXPECT_FALSE(NoteRefusesChord(IDS_OPTIONS_TAKEN)) << "a taken hotkey is kept for a later start";
  EXPECT_TRUE(NoteRefusesChord(IDS_OPTIONS_SAME_KEY));
}

// Steps played on the open dialog, one per tick of a thread timer.
struct DialogScript {
  std::vector<std::function<void(HWND)>> steps;
  size_t next = 0;
};
DialogScript* script = nullptr;

void CALLBACK PlayStep(HWND, UINT, UINT_PTR, DWORD) {
  HWND window = ::FindWindowW(L"#32770", LoadMessage(IDS_OPTIONS_TITLE).c_str());
  // The dialog shows once its loop first runs out of messages.
  if (::IsWindowVisible(window) && script->next < script->steps.size()) script->steps[script->next++](window);
}

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
// A key pressed in the focused control, as the dialog's loop receives it.
void Press(UINT message, WPARAM key) { ::PostMessageW(::GetFocus(), message, key, message == WM_SYSCHAR ? 1 << 29 : 1); }
// A chord typed into a field, which tells the dialog.
void Type(HWND dialog, int field, WORD value) {
  ::SendMessageW(Item(dialog, field), HKM_SETHOTKEY, value, 0);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(field, EN_CHANGE), reinterpret_cast<LPARAM>(Item(dialog, field)));
}
std::wstring NoteOf(HWND dialog, int note) {
  wchar_t text[128] = {};
  ::GetWindowTextW(Item(dialog, note), text, 128);
  return ::IsWindowVisible(Item(dialog, note)) ? text : L"(hidden)";
}

class OptionsDialogRun : public testing::Test {
 protected:
  void SetUp() override {
    script = &run;
    timer = ::SetTimer(nullptr, 0, 20, PlayStep);
    dialog.Values.hotkey = kShowHide;
    dialog.Values.stayKey = HotkeyChord();
    dialog.ChordTaken = nullptr;
  }
  void TearDown() override {
    ::KillTimer(nullptr, timer);
    script = nullptr;
  }
  TOptionsDialog dialog{nullptr};
  DialogScript run;
  UINT_PTR timer = 0;
};

TEST_F(OptionsDialogRun, TabAndAccessKeysWalkTheFieldsAndEscChangesNothing) {
  run.steps = {
      [](HWND window) {
        EXPECT_EQ(::GetFocus(), Item(window, IDC_SHOW_HIDE_FIELD)) << "the first field has the keyboard";
        Type(window, IDC_SHOW_HIDE_FIELD, MAKEWORD('Q', HOTKEYF_CONTROL));
        Press(WM_KEYDOWN, VK_TAB);
      },
      [](HWND window) {
        EXPECT_EQ(::GetFocus(), Item(window, IDC_SHOW_HIDE_WIN));
        Press(WM_SYSCHAR, L't');
      },
      [](HWND window) {
        EXPECT_EQ(::GetFocus(), Item(window, IDC_STAY_PUT_FIELD)) << "Alt+T leads to the stay-put field";
        Press(WM_KEYDOWN, VK_ESCAPE);
      },
  };
  EXPECT_FALSE(dialog.RunDialog());
  EXPECT_EQ(run.next, 3u);
  EXPECT_EQ(dialog.Values.hotkey, kShowHide);
}

TEST_F(OptionsDialogRun, ARefusedChordKeepsTheDialogOpenWithItsFieldToMend) {
  run.steps = {
      [](HWND window) {
        Type(window, IDC_STAY_PUT_FIELD, HotkeyFieldValue(kShowHide));
        EXPECT_EQ(NoteOf(window, IDC_STAY_PUT_NOTE), LoadMessage(IDS_OPTIONS_SAME_KEY));
        Press(WM_KEYDOWN, VK_RETURN);
      },
      [](HWND window) {
        EXPECT_EQ(::GetFocus(), Item(window, IDC_STAY_PUT_FIELD)) << "OK refused: the field to mend has the keyboard";
        Type(window, IDC_STAY_PUT_FIELD, 0);
        Press(WM_KEYDOWN, VK_RETURN);
      },
  };
  EXPECT_TRUE(dialog.RunDialog());
  EXPECT_EQ(dialog.Values.hotkey, kShowHide);
  EXPECT_TRUE(dialog.Values.stayKey.Empty());
}

class OptionsFromTheMenu : public OptionsDialogRun {
 protected:
  // Lumek's own hotkey calls on its form, in their order.
  std::vector<std::string> FormHotkeyCalls() {
    std::vector<std::string> calls;
    for (const std::string& call : app.Recorder().CallsStartingWith("")) {
      if (call.find("HotKey(MainForm1") != std::string::npos) calls.push_back(call);
    }
    return calls;
  }
  MainFormFixture app;
};

TEST_F(OptionsFromTheMenu, FieldsReadAndWriteTheSettingsWithTheWinBoxAndTheExitSavesThem) {
  app.WriteIni("[SET]\r\nSTAYKEY=Alt+Win+S\r\n");
  TMainForm1& form = app.Construct();
  run.steps = {[](HWND window) {
    EXPECT_EQ(LOWORD(::SendMessageW(Item(window, IDC_SHOW_HIDE_FIELD), HKM_GETHOTKEY, 0, 0)),
              HotkeyFieldValue(kDefaultShowHideHotkey));
    EXPECT_EQ(LOWORD(::SendMessageW(Item(window, IDC_STAY_PUT_FIELD), HKM_GETHOTKEY, 0, 0)), MAKEWORD('S', HOTKEYF_ALT));
    EXPECT_EQ(::IsDlgButtonChecked(window, IDC_STAY_PUT_WIN), BST_CHECKED);
    Type(window, IDC_SHOW_HIDE_FIELD, MAKEWORD(VK_F9, HOTKEYF_CONTROL | HOTKEYF_SHIFT));
    ::CheckDlgButton(window, IDC_SHOW_HIDE_WIN, BST_CHECKED);
    ::CheckDlgButton(window, IDC_STAY_PUT_WIN, BST_UNCHECKED);
    Press(WM_KEYDOWN, VK_RETURN);
  }};
  form.N25Click(nullptr);
  EXPECT_EQ(form.Settings().hotkey, (HotkeyChord{MOD_CONTROL | MOD_SHIFT | MOD_WIN, VK_F9}));
  EXPECT_EQ(form.Settings().stayKey, (HotkeyChord{MOD_ALT, 'S'}));
  const std::string saved = app.Close();
  for (const char* line : {"\nHOTKEY=Ctrl+Shift+Win+F9\r\n", "\nSTAYKEY=Alt+S\r\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line << " in " << saved;
  }
}

TEST_F(OptionsFromTheMenu, HotkeysAreLetGoWhileItShowsAndCancelChangesNothing) {
  app.WriteIni("[SET]\r\nSTAYKEY=Alt+Win+S\r\n");
  app.Recorder().Hotkeys();
  TMainForm1& form = app.Construct();
  const LumekSettings before = form.Settings();
  app.Recorder().Clear();
  std::vector<std::string> whileOpen;
  run.steps = {[&](HWND window) {
    whileOpen = FormHotkeyCalls();
    Type(window, IDC_SHOW_HIDE_FIELD, MAKEWORD(VK_F9, HOTKEYF_CONTROL));
    Press(WM_KEYDOWN, VK_ESCAPE);
  }};
  form.N25Click(nullptr);
  EXPECT_EQ(whileOpen, (std::vector<std::string>{"UnregisterHotKey(MainForm1, 1)", "UnregisterHotKey(MainForm1, 2)"}));
  const std::vector<std::string> expected = {"UnregisterHotKey(MainForm1, 1)", "UnregisterHotKey(MainForm1, 2)",
                                             "RegisterHotKey(MainForm1, 1, 0x4006, 0x71)",
                                             "RegisterHotKey(MainForm1, 2, 0x4009, 0x53)"};
  EXPECT_EQ(FormHotkeyCalls(), expected) << ShowSequences(FormHotkeyCalls(), expected);
  EXPECT_EQ(form.Settings().hotkey, before.hotkey);
  EXPECT_EQ(form.Settings().stayKey, before.stayKey);
}

// Another program holds F2 with any modifiers.
BOOL RefuseF2(HWND window, int id, UINT modifiers, UINT key) {
  if (key != VK_F2) return RealPlatform().RegisterHotKey(window, id, modifiers, key);
  ::SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
  return FALSE;
}

TEST_F(OptionsFromTheMenu, AHotkeyAnotherProgramHoldsShowsItsNote) {
  TMainForm1& form = app.Construct();
  Platform().RegisterHotKey = RefuseF2;
  run.steps = {[](HWND window) {
    EXPECT_EQ(NoteOf(window, IDC_SHOW_HIDE_NOTE), LoadMessage(IDS_OPTIONS_TAKEN));
    Type(window, IDC_SHOW_HIDE_FIELD, MAKEWORD(VK_F3, HOTKEYF_CONTROL));
    EXPECT_EQ(NoteOf(window, IDC_SHOW_HIDE_NOTE), L"(hidden)") << "a free chord has no note";
    Press(WM_KEYDOWN, VK_ESCAPE);
  }};
  form.N25Click(nullptr);
  EXPECT_EQ(run.next, 1u);
}

TEST_F(OptionsDialogRun, StartWithWindowsBoxShowsWhatItIsAndAltWTurnsItOver) {
  dialog.StartWithWindows = true;
  run.steps = {
      [](HWND window) {
        EXPECT_EQ(::IsDlgButtonChecked(window, IDC_START_WITH_WINDOWS), static_cast<UINT>(BST_CHECKED));
        Press(WM_SYSCHAR, L'w');
      },
      [](HWND window) {
        EXPECT_EQ(::IsDlgButtonChecked(window, IDC_START_WITH_WINDOWS), static_cast<UINT>(BST_UNCHECKED)) << "Alt+W";
        Press(WM_KEYDOWN, VK_RETURN);
      },
  };
  EXPECT_TRUE(dialog.RunDialog());
  EXPECT_FALSE(dialog.StartWithWindows) << "OK hands the box back";
}

}  // namespace
}  // namespace lumek::test
