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

// The line look's labels, and its number fields with their arrows.
constexpr int kLookLabelWidth = 110;
constexpr int kNumberWidth = 44;

// A number of the line look: its label, its field (the arrows go inside it) and its unit.
LayoutRow NumberCells(int label, unsigned labelText, int field, int unit, unsigned unitText) {
  return {{label, CellKind::Text, kLookLabelWidth, labelText},
          {field, CellKind::Field, kNumberWidth, 0},
          {unit, CellKind::Text, 0, unitText}};
}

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
      {IDC_LOOK_GROUP,
       IDS_OPTIONS_LOOK,
       {
           NumberCells(IDC_OPACITY_LABEL, IDS_OPTIONS_OPACITY, IDC_OPACITY_FIELD, IDC_OPACITY_UNIT, IDS_OPTIONS_PERCENT),
           NumberCells(IDC_OUTLINE_LABEL, IDS_OPTIONS_OUTLINE, IDC_OUTLINE_FIELD, IDC_OUTLINE_UNIT, IDS_OPTIONS_PIXELS),
           {{IDC_OUTLINE_COLOR_LABEL, CellKind::Text, kLookLabelWidth, IDS_OPTIONS_OUTLINE_COLOR},
            {IDC_OUTLINE_COLOR_SWATCH, CellKind::Field, kNumberWidth, 0},
            {IDC_OUTLINE_COLOR_BUTTON, CellKind::Button, 64, IDS_OPTIONS_CHOOSE_COLOR}},
           NumberCells(IDC_GAP_LABEL, IDS_OPTIONS_GAP, IDC_GAP_FIELD, IDC_GAP_UNIT, IDS_OPTIONS_PIXELS),
           NumberCells(IDC_LENGTH_LABEL, IDS_OPTIONS_LENGTH, IDC_LENGTH_FIELD, IDC_LENGTH_UNIT,
                       IDS_OPTIONS_PIXELS_OR_EDGE),
           {{IDC_AUTO_HIDE, CellKind::CheckBox, 0, IDS_OPTIONS_AUTO_HIDE}},
           {{IDC_LOOK_NOTE, CellKind::Text, 0, 0}},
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

// One number of the line look: its field, the arrows beside it, the value it
// edits, and what the group's note says when the field holds no number of
// that range.
struct NumberRow {
  int field;
  int arrows;
  int32_t LumekSettings::*value;
  NumberRange range;
  unsigned rangeNote;
};
constexpr NumberRow kNumberRows[] = {
    {IDC_OPACITY_FIELD, IDC_OPACITY_SPIN, &LumekSettings::opacity, kOpacityRange, IDS_OPTIONS_OPACITY_RANGE},
    {IDC_OUTLINE_FIELD, IDC_OUTLINE_SPIN, &LumekSettings::outline, kOutlineRange, IDS_OPTIONS_OUTLINE_RANGE},
    {IDC_GAP_FIELD, IDC_GAP_SPIN, &LumekSettings::gap, kGapRange, IDS_OPTIONS_GAP_RANGE},
    {IDC_LENGTH_FIELD, IDC_LENGTH_SPIN, &LumekSettings::length, kLengthRange, IDS_OPTIONS_LENGTH_RANGE},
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

// A note shows only while it has something to say.
void ShowNote(HWND dialog, int id, const std::wstring& text) {
  HWND note = ::GetDlgItem(dialog, id);
  ::SetWindowTextW(note, text.c_str());
  ::ShowWindow(note, text.empty() ? SW_HIDE : SW_SHOWNA);
}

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

// The outline's colour from the platform's colour dialog, which keeps the
// custom colours of the line colour's.
bool ChooseOutlineColor(TMainForm1& form, int32_t& color) {
  TColorDialog picker(nullptr);
  picker.Options = form.ColorDialog1->Options;
  picker.CustomColors = form.ColorDialog1->CustomColors;
  picker.Color = color;
  if (!picker.RunDialog()) return false;
  form.ColorDialog1->CustomColors = picker.CustomColors;
  color = picker.Color & kMaxOutlineColor;
  return true;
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
    case WM_CTLCOLORSTATIC:
      // The swatch is painted in the outline's colour; every other text as the dialog paints it.
      if (reinterpret_cast<HWND>(message.LParam) == ::GetDlgItem(dialog, IDC_OUTLINE_COLOR_SWATCH)) {
        message.Result = reinterpret_cast<LRESULT>(swatchBrush_.get());
        return;
      }
      TCommonDialog::DialogMessage(dialog, message);
      return;
    case WM_COMMAND:
      Command(dialog, LOWORD(message.WParam), HIWORD(message.WParam));
      message.Result = TRUE;
      return;
    default:
      TCommonDialog::DialogMessage(dialog, message);
  }
}

void TOptionsDialog::Command(HWND dialog, int id, WORD notice) {
  // The settings the dialog does not show pass through as they came.
  LumekSettings values = Values;
  int refusedField = 0;
  if (id == IDOK) {
    if (ReadFields(dialog, values, refusedField)) {
      Values = values;
      StartWithWindows = ::IsDlgButtonChecked(dialog, IDC_START_WITH_WINDOWS) == BST_CHECKED;
      ::EndDialog(dialog, IDOK);
    } else {
      ::MessageBeep(MB_ICONWARNING);
      HWND field = ::GetDlgItem(dialog, refusedField);
      ::SetFocus(field);
      // A number field's text is selected, ready to be typed over; a hotkey field ignores it.
      ::SendMessageW(field, EM_SETSEL, 0, -1);
    }
  } else if (id == IDCANCEL) {
    ::EndDialog(dialog, IDCANCEL);
  } else if (id == IDC_OUTLINE_COLOR_BUTTON) {
    int32_t color = outlineColor_;
    if (ChooseColor && ChooseColor(color)) ShowOutlineColor(dialog, color);
  } else if (filled_ && (notice == EN_CHANGE || notice == BN_CLICKED)) {
    // A field or a box changed: the notes follow.
    ReadFields(dialog, values, refusedField);
  }
}

void TOptionsDialog::ShowOutlineColor(HWND dialog, int32_t color) {
  outlineColor_ = color;
  swatchBrush_.reset(::CreateSolidBrush(static_cast<COLORREF>(color)));
  ::InvalidateRect(::GetDlgItem(dialog, IDC_OUTLINE_COLOR_SWATCH), nullptr, TRUE);
}

void TOptionsDialog::Start(HWND dialog) {
  filled_ = false;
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
  for (const NumberRow& row : kNumberRows) {
    HWND arrows = ::GetDlgItem(dialog, row.arrows);
    // Taking its field where the layout put it, the arrows move in beside its right edge.
    ::SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, row.field)), 0);
    ::SendMessageW(arrows, UDM_SETRANGE32, 0, row.range.high);
    ::SendMessageW(arrows, UDM_SETPOS32, 0, Values.*row.value);
  }
  ShowOutlineColor(dialog, Values.outlineColor);
  ::CheckDlgButton(dialog, IDC_AUTO_HIDE, Values.autoHide ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(dialog, IDC_START_WITH_WINDOWS, StartWithWindows ? BST_CHECKED : BST_UNCHECKED);
  filled_ = true;
  LumekSettings values = Values;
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
    ShowNote(dialog, row.note, note ? LoadMessage(note) : std::wstring());
    if (NoteRefusesChord(note) && !refusedField) refusedField = row.field;
  }
  std::wstring lookNote;
  for (const NumberRow& row : kNumberRows) {
    BOOL isNumber = FALSE;
    const UINT number = ::GetDlgItemInt(dialog, row.field, &isNumber, FALSE);
    if (isNumber && number <= static_cast<UINT>(row.range.high) && row.range.Holds(static_cast<int32_t>(number))) {
      values.*row.value = static_cast<int32_t>(number);
    } else if (lookNote.empty()) {
      lookNote = FormatMessageId(row.rangeNote, row.range.low, row.range.high);
      if (!refusedField) refusedField = row.field;
    }
  }
  values.outlineColor = outlineColor_;
  values.autoHide = ::IsDlgButtonChecked(dialog, IDC_AUTO_HIDE) == BST_CHECKED;
  // Lines the gap swallows whole are allowed, but not without a word.
  if (lookNote.empty() && GapHidesTheLines(values)) lookNote = LoadMessage(IDS_OPTIONS_GAP_HIDES_LINES);
  ShowNote(dialog, IDC_LOOK_NOTE, lookNote);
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
  dialog.ChooseColor = [&form](int32_t& color) { return ChooseOutlineColor(form, color); };
  const std::wstring& exe = form.Paths().exe;
  const bool startsWithWindows = dialog.StartWithWindows = StartsWithWindows(exe);
  if (!dialog.RunDialog()) return;
  form.ChangeSettings(dialog.Values);
  if (dialog.StartWithWindows != startsWithWindows) ChooseStartWithWindows(dialog.StartWithWindows, exe);
}

}  // namespace lumek
