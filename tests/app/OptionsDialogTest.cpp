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

// Used both as the dialog's show/hide hotkey in SetUp and as the chord HotkeyNote compares
// stay-put chords against.
const HotkeyChord kShowHide{MOD_CONTROL | MOD_SHIFT, VK_F8};

// The field's word carries the key in its low byte and HOTKEYF_ flags in its high byte; those
// flags put Shift and Alt at different bits than RegisterHotKey's MOD_ flags, and Win has no flag
// there, so it travels in the separate box.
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
    // Each row converts both ways, so a chord survives a round trip through the field and the box.
    EXPECT_EQ(ChordFromHotkeyField(row.field, row.win), row.chord);
  }
  EXPECT_TRUE(ChordFromHotkeyField(0, true).Empty()) << "a Win box without a key is no hotkey";
  // The extended-key flag is dropped: Ctrl+A comes back without it.
  EXPECT_EQ(ChordFromHotkeyField(MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_EXT), false), (HotkeyChord{MOD_CONTROL, 'A'}));
}

// A note of 0 means none. An empty chord never gets one, even when reported taken; Win with a
// digit is usable.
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
    // The taken flag is passed in, so HotkeyNote itself makes no registration.
    EXPECT_EQ(HotkeyNote(row.chord, &kShowHide, row.taken), row.note);
  }
  // This decides whether OK is refused: a taken chord stays acceptable, a repeated one does not.
  EXPECT_FALSE(NoteRefusesChord(IDS_OPTIONS_TAKEN)) << "a taken hotkey is kept for a later start";
  EXPECT_TRUE(NoteRefusesChord(IDS_OPTIONS_SAME_KEY));
}

// Steps played on the open dialog, one per tick of a thread timer.
struct DialogScript {
  // Each step runs once, in order; `next` is the index of the one to play and, afterwards, how
  // many ran.
  std::vector<std::function<void(HWND)>> steps;
  size_t next = 0;
};
// The timer callback gets no user data, so SetUp points this at the fixture's script and TearDown
// clears it.
DialogScript* script = nullptr;

// A thread timer with no window is dispatched by whatever message loop the thread runs, here the
// dialog's modal loop, so steps run while RunDialog has not returned.
void CALLBACK PlayStep(HWND, UINT, UINT_PTR, DWORD) {
  // "#32770" is the system dialog class; the title picks out the options dialog.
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
// A hidden note reads as "(hidden)" so tests can tell it from one showing empty text; up to 127
// characters are read.
std::wstring NoteOf(HWND dialog, int note) {
  wchar_t text[128] = {};
  ::GetWindowTextW(Item(dialog, note), text, 128);
  // The text is read before the visibility check; the marker replaces it only when the control is
  // hidden.
  return ::IsWindowVisible(Item(dialog, note)) ? text : L"(hidden)";
}

// A number typed over a line-look field's text, which tells the dialog.
void TypeNumber(HWND dialog, int field, const wchar_t* text) { ::SetDlgItemTextW(dialog, field, text); }
// Read as unsigned; a field that holds no number reads as 0.
int NumberIn(HWND dialog, int field) { return static_cast<int>(::GetDlgItemInt(dialog, field, nullptr, FALSE)); }
std::wstring LookNote(HWND dialog) { return NoteOf(dialog, IDC_LOOK_NOTE); }

class OptionsDialogRun : public testing::Test {
 protected:
  // A tick every 20 ms; the values start with Ctrl+Shift+F8 to show or hide and no stay-put
  // hotkey, and tests that need the taken question set ChordTaken themselves.
  void SetUp() override {
    script = &run;
    timer = ::SetTimer(nullptr, 0, 20, PlayStep);
    dialog.Values.hotkey = kShowHide;
    dialog.Values.stayKey = HotkeyChord();
    dialog.ChordTaken = nullptr;
  }
  // The timer is killed before the script is cleared, so no tick reaches PlayStep with a null
  // script.
  void TearDown() override {
    ::KillTimer(nullptr, timer);
    script = nullptr;
  }
  TOptionsDialog dialog{nullptr};
  DialogScript run;
  UINT_PTR timer = 0;
};

// Focus starts on the show/hide field, Tab reaches its Win box and Alt+T the stay-put field. Esc
// then returns false and leaves Values as they were, even with Ctrl+Q typed.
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

// The stay-put field set to the show/hide chord shows the same-key note, and Enter is refused.
// Cleared to 0, the field holds an empty chord with no note, so the second Enter is taken.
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
  // True: the second Enter closed the dialog with OK.
  EXPECT_TRUE(dialog.RunDialog());
  EXPECT_EQ(dialog.Values.hotkey, kShowHide);
  EXPECT_TRUE(dialog.Values.stayKey.Empty());
}

// The same timer script, with a real main form from the fixture opening the dialog through its
// tray menu handler.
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

// Only STAYKEY is in the file, so the show/hide field shows the default chord; Win from Alt+Win+S
// appears as the checked box, not in the field.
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
  // Returns once the modal dialog has closed, with the settings already updated on OK.
  form.N25Click(nullptr);
  EXPECT_EQ(form.Settings().hotkey, (HotkeyChord{MOD_CONTROL | MOD_SHIFT | MOD_WIN, VK_F9}));
  EXPECT_EQ(form.Settings().stayKey, (HotkeyChord{MOD_ALT, 'S'}));
  const std::string saved = app.Close();
  // The leading newline anchors each match at a line's start, so only the whole key name matches.
  for (const char* line : {"\nHOTKEY=Ctrl+Shift+Win+F9\r\n", "\nSTAYKEY=Alt+S\r\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line << " in " << saved;
  }
}

// Hotkey calls are recorded from construction on, and Clear drops the form's first registrations
// so only the dialog's calls remain. While it shows, ids 1 and 2 are unregistered; after Esc both
// are registered again with the chords read at construction.
TEST_F(OptionsFromTheMenu, HotkeysAreLetGoWhileItShowsAndCancelChangesNothing) {
  app.WriteIni("[SET]\r\nSTAYKEY=Alt+Win+S\r\n");
  app.Recorder().Hotkeys();
  TMainForm1& form = app.Construct();
  const LumekSettings before = form.Settings();
  app.Recorder().Clear();
  std::vector<std::string> whileOpen;
  run.steps = {[&](HWND window) {
    // Captured in the first step, that is, once the dialog is visible and before any key is
    // pressed.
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

// Installed after Construct, so the form's own startup registration is untouched. The default
// Ctrl+Shift+F2 then reads as taken when the dialog opens, and typing Ctrl+F3 hides the note.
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
  // Confirms the step ran, so its checks took place.
  EXPECT_EQ(run.next, 1u);
}

// The box shows the flag as passed in, Alt+W turns it over, and OK writes it back.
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

// One number of the line look typed in, and Enter: what the group's note
// says, and whether OK takes the number or gives the field back to mend.
TEST_F(OptionsDialogRun, ANumberOutsideItsRangeIsRefusedAndAGapThatTakesTheLinesIsSaid) {
  struct Row {
    const char* name;
    int field;
    const wchar_t* typed;
    std::wstring note;
    // The setting the row's field fills; OK keeps the typed number only for rows where this is
    // set.
    int32_t LumekSettings::*value;  // null: refused
  };
  // Shown whenever the gap is at least the length (200 here), yet the value is still accepted,
  // unlike a range note.
  const std::wstring swallowed = LoadMessage(IDS_OPTIONS_GAP_HIDES_LINES);
  // The ranges: opacity 10 to 100, outline 0 to 8, gap 0 to 500, length 0 or 10 to 10000.
  // 4294967306 is 2^32 + 10, a number that wrapping to 32 bits would turn into the valid 10.
  const Row rows[] = {
      {"opacity under 10", IDC_OPACITY_FIELD, L"9", FormatMessageId(IDS_OPTIONS_OPACITY_RANGE, 10, 100), nullptr},
      {"outline over 8", IDC_OUTLINE_FIELD, L"9", FormatMessageId(IDS_OPTIONS_OUTLINE_RANGE, 0, 8), nullptr},
      {"gap over 500", IDC_GAP_FIELD, L"501", FormatMessageId(IDS_OPTIONS_GAP_RANGE, 0, 500), nullptr},
      {"a length of 5 is neither 0 nor 10 or more", IDC_LENGTH_FIELD, L"5",
       FormatMessageId(IDS_OPTIONS_LENGTH_RANGE, 10, 10000), nullptr},
      {"an emptied length", IDC_LENGTH_FIELD, L"", FormatMessageId(IDS_OPTIONS_LENGTH_RANGE, 10, 10000), nullptr},
      {"a length beyond any int", IDC_LENGTH_FIELD, L"4294967306",
       FormatMessageId(IDS_OPTIONS_LENGTH_RANGE, 10, 10000), nullptr},
      {"length 0 is the whole screen", IDC_LENGTH_FIELD, L"0", L"(hidden)", &LumekSettings::length},
      {"a gap as long as the lines", IDC_GAP_FIELD, L"200", swallowed, &LumekSettings::gap},
      {"a gap longer than the lines", IDC_GAP_FIELD, L"300", swallowed, &LumekSettings::gap},
      {"a gap a pixel shorter", IDC_GAP_FIELD, L"199", L"(hidden)", &LumekSettings::gap},
      {"outline 8", IDC_OUTLINE_FIELD, L"8", L"(hidden)", &LumekSettings::outline},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from fresh settings with a length of 200, so the gap rows compare against
    // it.
    dialog.Values = LumekSettings();
    dialog.Values.length = 200;
    // The fixture's script is reused across rows, so its step index is rewound.
    run.next = 0;
    run.steps = {
        [&row](HWND window) {
          EXPECT_EQ(LookNote(window), L"(hidden)") << "the settings as they came need no note";
          TypeNumber(window, row.field, row.typed);
          EXPECT_EQ(LookNote(window), row.note);
          Press(WM_KEYDOWN, VK_RETURN);
        },
        [&row](HWND window) {
          EXPECT_EQ(::GetFocus(), Item(window, row.field)) << "OK refused: the field to mend has the keyboard";
          Press(WM_KEYDOWN, VK_ESCAPE);
        },
    };
    const bool taken = dialog.RunDialog();
    EXPECT_EQ(taken, row.value != nullptr);
    EXPECT_EQ(run.next, taken ? 1u : 2u);
    if (taken) {
      // Only taken rows get here, and their typed texts are all numbers.
      EXPECT_EQ(dialog.Values.*row.value, std::stoi(row.typed));
    }
  }
}

TEST_F(OptionsDialogRun, AccessKeysReachTheLineLookAndTheArrowKeysStepANumber) {
  // The ChooseColor hook records the colour the dialog offers and answers with white.
  dialog.Values.opacity = 60;
  std::vector<int32_t> offered;
  dialog.ChooseColor = [&offered](int32_t& color) {
    offered.push_back(color);
    color = 0x00FFFFFF;
    return true;
  };
  run.steps = {
      [](HWND) { Press(WM_SYSCHAR, L'o'); },
      [](HWND window) {
        EXPECT_EQ(::GetFocus(), Item(window, IDC_OPACITY_FIELD)) << "Alt+O leads to the opacity field";
        Press(WM_KEYDOWN, VK_UP);
      },
      [](HWND window) {
        EXPECT_EQ(NumberIn(window, IDC_OPACITY_FIELD), 61) << "the arrow key steps the number";
        Press(WM_SYSCHAR, L'h');
      },
      [](HWND window) {
        EXPECT_EQ(::IsDlgButtonChecked(window, IDC_AUTO_HIDE), static_cast<UINT>(BST_CHECKED)) << "Alt+H";
        Press(WM_SYSCHAR, L'c');
      },
      [](HWND) { Press(WM_KEYDOWN, VK_RETURN); },
  };
  EXPECT_TRUE(dialog.RunDialog());
  // The outline colour starts at 0 in default settings, so 0 is the colour offered.
  EXPECT_EQ(offered, std::vector<int32_t>{0}) << "Alt+C asks for the outline's colour, offering the one it has";
  EXPECT_EQ(dialog.Values.opacity, 61);
  EXPECT_TRUE(dialog.Values.autoHide);
  EXPECT_EQ(dialog.Values.outlineColor, 0x00FFFFFF);
}

// Asking is a hotkey registration each time: the fields filled in at the
// start do not each ask again.
TEST_F(OptionsDialogRun, OpeningAsksOnceWhetherEachHotkeyIsTaken) {
  // With a stay-put chord set, both fields start filled.
  dialog.Values.stayKey = HotkeyChord{MOD_ALT, 'S'};
  int asked = 0;
  dialog.ChordTaken = [&asked](const HotkeyChord&) {
    ++asked;
    return false;
  };
  int askedWhenShown = -1;
  run.steps = {[&askedWhenShown, &asked](HWND) {
    askedWhenShown = asked;
    Press(WM_KEYDOWN, VK_ESCAPE);
  }};
  EXPECT_FALSE(dialog.RunDialog());
  // One question per hotkey field, counted once the dialog is visible: filling the fields at
  // start-up asks nothing more.
  EXPECT_EQ(askedWhenShown, 2);
}

COLORREF offeredOutlineColour = 0;
// Replaces the platform's colour dialog: it records the colour offered in rgbResult and answers
// 0x0000FFFF, written to the file as 65535.
BOOL ChooseYellow(LPCHOOSECOLORW request) {
  offeredOutlineColour = request->rgbResult;
  request->rgbResult = 0x0000FFFF;
  return TRUE;
}

// The dialog shows the file's line-look values. It changes opacity, gap, outline colour and
// auto-hide; outline and length stay as read.
TEST_F(OptionsFromTheMenu, LineLookFieldsShowTheSettingsAndOkKeepsWhatTheDialogDoesNotShow) {
  app.WriteIni(
      "[SET]\r\nXVISIBLE=0\r\nXYCOLOR=16711680\r\nXYBOLD=3\r\nSPEED=40\r\nOPACITY=60\r\nOUTLINE=2\r\n"
      "OUTLINECOLOR=65280\r\nGAP=20\r\nLENGTH=300\r\nAUTOHIDE=1\r\n");
  TMainForm1& form = app.Construct();
  // Installed after Construct, so only the dialog's colour button reaches it.
  Platform().ChooseColorW = &ChooseYellow;
  run.steps = {[](HWND window) {
    EXPECT_EQ(NumberIn(window, IDC_OPACITY_FIELD), 60);
    EXPECT_EQ(NumberIn(window, IDC_OUTLINE_FIELD), 2);
    EXPECT_EQ(NumberIn(window, IDC_GAP_FIELD), 20);
    EXPECT_EQ(NumberIn(window, IDC_LENGTH_FIELD), 300);
    EXPECT_EQ(::IsDlgButtonChecked(window, IDC_AUTO_HIDE), static_cast<UINT>(BST_CHECKED));
    TypeNumber(window, IDC_OPACITY_FIELD, L"40");
    TypeNumber(window, IDC_GAP_FIELD, L"12");
    ::SendMessageW(Item(window, IDC_OUTLINE_COLOR_BUTTON), BM_CLICK, 0, 0);
    ::CheckDlgButton(window, IDC_AUTO_HIDE, BST_UNCHECKED);
    Press(WM_KEYDOWN, VK_RETURN);
  }};
  form.N25Click(nullptr);
  // 65280 is OUTLINECOLOR from the file, passed in unchanged.
  EXPECT_EQ(offeredOutlineColour, 65280u) << "the colour dialog starts from the outline's colour";
  const LumekSettings& now = form.Settings();
  EXPECT_EQ(now.opacity, 40);
  EXPECT_EQ(now.gap, 12);
  EXPECT_EQ(now.outlineColor, 0x0000FFFF);
  EXPECT_EQ(now.outline, 2);
  EXPECT_EQ(now.length, 300);
  EXPECT_FALSE(now.autoHide);
  // What the dialog does not show comes out as it went in.
  EXPECT_FALSE(now.xVisible);
  EXPECT_EQ(now.color, 16711680);
  EXPECT_EQ(now.thickness, 3);
  EXPECT_EQ(now.period, 40u);
  // Close writes the file, so the dialog's changes and the untouched XYCOLOR both come out in the
  // saved bytes.
  const std::string saved = app.Close();
  for (const char* line : {"\nOPACITY=40\r\n", "\nOUTLINECOLOR=65535\r\n", "\nGAP=12\r\n", "\nAUTOHIDE=0\r\n",
                           "\nXYCOLOR=16711680\r\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line << " in " << saved;
  }
}

}  // namespace
}  // namespace lumek::test
