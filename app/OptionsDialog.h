#pragma once
// The options dialog: the settings that have no place in the tray menu, one
// group per topic. It is one template in the resources whose texts come from
// the string table in the user's face and whose controls are placed by the
// layout table in dialog units, so it grows with the monitor's DPI. It runs
// like the colour dialog: task-modal over the application window, it has the
// keyboard (Tab, access keys, Enter for OK, Esc for Cancel) and gives the
// foreground back when it closes. It edits a copy of the settings; only OK
// hands them back.
#include <windows.h>

#include <functional>

#include "app/HotkeyText.h"
#include "app/LumekSettings.h"
#include "framework/Dialogs.h"
#include "framework/Handles.h"

namespace lumek {

// The hotkey field's value for a chord: the key in the low byte and the
// field's own modifier flags (HOTKEYF_*) in the high one. The field knows no
// Win key: the box beside it stands for that.
WORD HotkeyFieldValue(const HotkeyChord& chord);

// The chord a field's value and its Win box stand for; no key is no chord.
HotkeyChord ChordFromHotkeyField(WORD value, bool win);

// What the note beside a hotkey's field says: nothing (0), or the string-table
// entry of why the chord will not do or will not work: one the settings
// cannot hold (HotkeyAllowed), the stay-put chord (given `showHide`) equal to
// the show-or-hide one, or one another program holds (`taken`), which is kept
// but does nothing while that program holds it.
unsigned HotkeyNote(const HotkeyChord& chord, const HotkeyChord* showHide, bool taken);

// True when the note is one OK cannot close the dialog over.
bool NoteRefusesChord(unsigned note);

// Whether another program holds the chord now: the platform refuses it to
// Lumek. Lumek's own hotkeys are let go while the dialog shows, so they do
// not count.
bool HotkeyHeldElsewhere(const HotkeyChord& chord);

class TMainForm1;

class TOptionsDialog : public TCommonDialog {
 public:
  explicit TOptionsDialog(TComponent* owner);

  // Shown when the dialog opens; after OK, what the user set.
  LumekSettings Values;
  // The "Start with Windows" box: whether this exe starts with Windows when
  // the dialog opens; after OK, whether the user wants it to. Not a setting:
  // the Startup folder's shortcut is its one record.
  bool StartWithWindows = false;
  // Asked for each hotkey the dialog shows: true when another program holds it.
  std::function<bool(const HotkeyChord&)> ChordTaken = HotkeyHeldElsewhere;
  // Asked for the outline's colour, given the one shown: true with the chosen
  // one in it. Without it the colour stays as it came.
  std::function<bool(int32_t& color)> ChooseColor;

  // True with the new values in Values; false (nothing changed) on Cancel.
  bool RunDialog() override;

 protected:
  void DialogMessage(HWND dialog, TMessage& message) override;

 private:
  void Start(HWND dialog);
  void Command(HWND dialog, int id, WORD notice);
  void ShowOutlineColor(HWND dialog, int32_t color);
  // The dialog's fields as values, each note brought up to date; false, with
  // the first field to mend, when a note forbids them.
  bool ReadFields(HWND dialog, LumekSettings& values, int& refusedField);

  // Whether every field shows its value: a field filled in while the dialog
  // starts tells of its change, and the notes wait for the last one.
  bool filled_ = false;
  // The outline's colour as the dialog shows it, and the swatch's brush.
  int32_t outlineColor_ = 0;
  UniqueGdiObject swatchBrush_;
};

// The form's options in the dialog, the form's hotkeys let go while it shows
// and taken again when it closes; after OK the form takes the new options at
// once. The tray menu still opens while the dialog shows: choosing the
// command again brings the open dialog to the front.
void EditOptions(TMainForm1& form, TOptionsDialog& dialog);

}  // namespace lumek
