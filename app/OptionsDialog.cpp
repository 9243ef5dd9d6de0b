#include "app/OptionsDialog.h"

#include <commctrl.h>

#include <vector>

#include "app/Mainwindow1.h"
#include "app/StartupShortcut.h"
#include "framework/Application.h"
#include "framework/CommonControls.h"
#include "framework/DialogLayout.h"
#include "framework/Platform.h"
#include "framework/Strings.h"
#include "resources/OptionsDialogIds.h"

namespace lumek {

namespace {

// The client area's width in dialog units: room for a label, a field, its
// Win box and the longest note in either face.
constexpr int kOptionsWidth = 330;

// Where each control goes and what it says. A topic is added as one group here
// and its controls in the template.
const std::vector<LayoutGroup>& OptionsLayout() {
  static const std::vector<LayoutGroup> groups = {
      {IDC_HOTKEYS_GROUP,
       IDS_OPTIONS_HOTKEYS,
       {
           {{IDC_SHOW_HIDE_LABEL, CellKind::Text, 72, IDS_OPTIONS_SHOW_HIDE},
            {IDC_SHOW_HIDE_FIELD, CellKind::Field, 96, 0},
            {IDC_SHOW_HIDE_WIN, CellKind::CheckBox, 28, IDS_OPTIONS_WIN},
            {IDC_SHOW_HIDE_NOTE, CellKind::Text, 0, 0}},
           {{IDC_STAY_PUT_LABEL, CellKind::Text, 72, IDS_OPTIONS_STAY_PUT},
            {IDC_STAY_PUT_FIELD, CellKind::Field, 96, 0},
            {IDC_STAY_PUT_WIN, CellKind::CheckBox, 28, IDS_OPTIONS_WIN},
            {IDC_STAY_PUT_NOTE, CellKind::Text, 0, 0}},
       }},
      {IDC_STARTUP_GROUP, IDS_OPTIONS_STARTUP, {{{IDC_START_WITH_WINDOWS, CellKind::CheckBox, 0, IDS_OPTIONS_START_WITH_WINDOWS}}}},
  };
  return groups;
}

// One hotkey's controls, the value it edits and the one it must differ from.
struct HotkeyRow {
  int field;
  int win;
  int note;
  HotkeyChord LumekSettings::*value;
  HotkeyChord LumekSettings::*differsFrom;
};
constexpr HotkeyRow kHotkeyRows[] = {
    {IDC_SHOW_HIDE_FIELD, IDC_SHOW_HIDE_WIN, IDC_SHOW_HIDE_NOTE, &LumekSettings::hotkey, nullptr},
    {IDC_STAY_PUT_FIELD, IDC_STAY_PUT_WIN, IDC_STAY_PUT_NOTE, &LumekSettings::stayKey, &LumekSettings::hotkey},
};

// The field's modifier flags beside RegisterHotKey's.
struct ModifierPair {
  BYTE field;
  UINT hotkey;
};
constexpr ModifierPair kModifierPairs[] = {
    {HOTKEYF_CONTROL, MOD_CONTROL},
    {HOTKEYF_ALT, MOD_ALT},
    {HOTKEYF_SHIFT, MOD_SHIFT},
};

void PlaceControl(HWND dialog, int id, RECT bounds) {
  ::MapDialogRect(dialog, &bounds);
  ::SetWindowPos(::GetDlgItem(dialog, id), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the dialog this client size in dialog units, its frame as it is.
void SizeDialog(HWND dialog, SIZE client) {
  RECT wanted{0, 0, client.cx, client.cy};
  ::MapDialogRect(dialog, &wanted);
  RECT window;
  RECT current;
  ::GetWindowRect(dialog, &window);
  ::GetClientRect(dialog, &current);
  int frameWidth = (window.right - window.left) - current.right;
  int frameHeight = (window.bottom - window.top) - current.bottom;
  ::SetWindowPos(dialog, nullptr, 0, 0, wanted.right + frameWidth, wanted.bottom + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

WORD HotkeyFieldValue(const HotkeyChord& chord) {
  if (chord.Empty()) return 0;
  BYTE flags = 0;
  for (const ModifierPair& pair : kModifierPairs) {
    if (chord.modifiers & pair.hotkey) flags |= pair.field;
  }
  return MAKEWORD(static_cast<BYTE>(chord.virtualKey), flags);
}

HotkeyChord ChordFromHotkeyField(WORD value, bool win) {
  HotkeyChord chord;
  chord.virtualKey = LOBYTE(value);
  if (chord.Empty()) return chord;
  for (const ModifierPair& pair : kModifierPairs) {
    if (HIBYTE(value) & pair.field) chord.modifiers |= pair.hotkey;
  }
  if (win) chord.modifiers |= MOD_WIN;
  return chord;
}

unsigned HotkeyNote(const HotkeyChord& chord, const HotkeyChord* showHide, bool taken) {
  if (chord.Empty()) return 0;
  if (!HotkeyAllowed(chord)) return IDS_OPTIONS_UNUSABLE;
  if (showHide && chord == *showHide) return IDS_OPTIONS_SAME_KEY;
  return taken ? IDS_OPTIONS_TAKEN : 0;
}

bool NoteRefusesChord(unsigned note) { return note == IDS_OPTIONS_UNUSABLE || note == IDS_OPTIONS_SAME_KEY; }

bool HotkeyHeldElsewhere(const HotkeyChord& chord) {
  // The last identifier an application may use: Lumek's own are small numbers.
  constexpr int kProbe = 0xBFFF;
  if (Platform().RegisterHotKey(nullptr, kProbe, chord.modifiers | MOD_NOREPEAT, chord.virtualKey)) {
    Platform().UnregisterHotKey(nullptr, kProbe);
    return false;
  }
  return ::GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
}

TOptionsDialog::TOptionsDialog(TComponent* owner) : TCommonDialog(owner) {}

bool TOptionsDialog::RunDialog() {
  CommonControls();
  INT_PTR answer = 0;
  TaskModalDialog([this, &answer] {
    answer = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OPTIONS),
                               Application ? Application->Handle() : nullptr, DialogProcedure(), 0);
    return answer == IDOK;
  });
  return answer == IDOK;
}

void TOptionsDialog::DialogMessage(HWND dialog, TMessage& message) {
  switch (message.Msg) {
    case WM_INITDIALOG:
      Start(dialog);
      TCommonDialog::DialogMessage(dialog, message);
      // The platform gives the focus to the first field.
      message.Result = TRUE;
      return;
    case WM_COMMAND: {
      const int id = LOWORD(message.WParam);
      LumekSettings values;
      int refusedField = 0;
      if (id == IDOK) {
        if (ReadFields(dialog, values, refusedField)) {
          Values = values;
          StartWithWindows = ::IsDlgButtonChecked(dialog, IDC_START_WITH_WINDOWS) == BST_CHECKED;
          ::EndDialog(dialog, IDOK);
        } else {
          ::MessageBeep(MB_ICONWARNING);
          ::SetFocus(::GetDlgItem(dialog, refusedField));
        }
      } else if (id == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
      } else {
        // A field or a Win box changed: its note follows.
        ReadFields(dialog, values, refusedField);
      }
      message.Result = TRUE;
      return;
    }
    default:
      TCommonDialog::DialogMessage(dialog, message);
  }
}

void TOptionsDialog::Start(HWND dialog) {
  const DialogLayout layout = LayOutDialog(OptionsLayout(), kOptionsWidth);
  for (const PlacedControl& control : layout.controls) PlaceControl(dialog, control.id, control.bounds);
  SizeDialog(dialog, layout.client);

  ::SetWindowTextW(dialog, LoadMessage(IDS_OPTIONS_TITLE).c_str());
  ::SetDlgItemTextW(dialog, IDOK, LoadMessage(IDS_OPTIONS_OK).c_str());
  ::SetDlgItemTextW(dialog, IDCANCEL, LoadMessage(IDS_OPTIONS_CANCEL).c_str());
  for (const auto& [id, text] : LayoutTexts(OptionsLayout())) ::SetDlgItemTextW(dialog, id, LoadMessage(text).c_str());

  for (const HotkeyRow& row : kHotkeyRows) {
    const HotkeyChord& chord = Values.*row.value;
    ::SendDlgItemMessageW(dialog, row.field, HKM_SETHOTKEY, HotkeyFieldValue(chord), 0);
    ::CheckDlgButton(dialog, row.win, (chord.modifiers & MOD_WIN) ? BST_CHECKED : BST_UNCHECKED);
  }
  ::CheckDlgButton(dialog, IDC_START_WITH_WINDOWS, StartWithWindows ? BST_CHECKED : BST_UNCHECKED);
  LumekSettings values;
  int refusedField = 0;
  ReadFields(dialog, values, refusedField);
}

bool TOptionsDialog::ReadFields(HWND dialog, LumekSettings& values, int& refusedField) {
  refusedField = 0;
  for (const HotkeyRow& row : kHotkeyRows) {
    WORD field = LOWORD(::SendDlgItemMessageW(dialog, row.field, HKM_GETHOTKEY, 0, 0));
    values.*row.value = ChordFromHotkeyField(field, ::IsDlgButtonChecked(dialog, row.win) == BST_CHECKED);
  }
  for (const HotkeyRow& row : kHotkeyRows) {
    const HotkeyChord& chord = values.*row.value;
    bool taken = !chord.Empty() && ChordTaken && ChordTaken(chord);
    unsigned note = HotkeyNote(chord, row.differsFrom ? &(values.*row.differsFrom) : nullptr, taken);
    HWND noteWindow = ::GetDlgItem(dialog, row.note);
    ::SetWindowTextW(noteWindow, note ? LoadMessage(note).c_str() : L"");
    ::ShowWindow(noteWindow, note ? SW_SHOWNA : SW_HIDE);
    if (NoteRefusesChord(note) && !refusedField) refusedField = row.field;
  }
  return refusedField == 0;
}

void EditOptions(TMainForm1& form, TOptionsDialog& dialog) {
  if (HWND open = dialog.Handle()) {
    Platform().SetForegroundWindow(open);
    return;
  }
  // The fields capture Lumek's own hotkeys only while Lumek lets them go.
  form.UnregisterHotkeys();
  struct HotkeysBack {
    TMainForm1& form;
    ~HotkeysBack() { form.RegisterHotkeys(); }
  } back{form};
  dialog.Values = form.Settings();
  const std::wstring& exe = form.Paths().exe;
  const bool startsWithWindows = dialog.StartWithWindows = StartsWithWindows(exe);
  if (!dialog.RunDialog()) return;
  form.ChangeSettings(dialog.Values);
  if (dialog.StartWithWindows != startsWithWindows) ChooseStartWithWindows(dialog.StartWithWindows, exe);
}

}  // namespace lumek
