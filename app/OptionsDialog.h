#pragma once
// The options dialog: the settings that have no place in the tray menu, one
// group per topic. It is one template in the resources whose texts come from
// the string table in the user's face and whose controls are placed by the
// layout table in dialog units, so it grows with the monitor's DPI. It runs
// like the colour dialog: task-modal over the application window, it has the
// keyboard (Tab, access keys, Enter for OK, Esc for Cancel) and gives the
// foreground back when it closes. It edits a copy of its values; only OK
// hands them back.
#include <windows.h>

#include <functional>

#include "framework/Dialogs.h"

namespace lumek {

// A key with its modifiers as RegisterHotKey takes them (MOD_CONTROL,
// MOD_ALT, MOD_SHIFT, MOD_WIN); no key means no hotkey.
struct KeyChord {
  UINT modifiers = 0;
  UINT virtualKey = 0;
  bool Empty() const { return virtualKey == 0; }
  bool operator==(const KeyChord& other) const {
    return modifiers == other.modifiers && virtualKey == other.virtualKey;
  }
};

// What the dialog edits.
struct OptionsValues {
  KeyChord hotkey;   // shows or hides the lines
  KeyChord stayKey;  // keeps the lines where they are
};

// The hotkey field's value for a chord: the key in the low byte and the
// field's own modifier flags (HOTKEYF_*) in the high one. The field knows no
// Win key: the box beside it stands for that.
WORD HotkeyFieldValue(const KeyChord& chord);

// The chord a field's value and its Win box stand for; no key is no chord.
KeyChord ChordFromHotkeyField(WORD value, bool win);

// What the note beside a hotkey's field says: nothing (0), or the string-table
// entry of why the chord will not do or will not work. A chord needs Ctrl,
// Alt or Win and a letter, digit or F1-F24, so it cannot take a key from every
// program; the stay-put chord (given `showHide`) must differ from the
// show-or-hide one; a chord another program holds (`taken`) is kept but
// does nothing while it does.
unsigned HotkeyNote(const KeyChord& chord, const KeyChord* showHide, bool taken);

// True when the note is one OK cannot close the dialog over.
bool NoteRefusesChord(unsigned note);

class TOptionsDialog : public TCommonDialog {
 public:
  explicit TOptionsDialog(TComponent* owner);

  // Shown when the dialog opens; after OK, what the user set.
  OptionsValues Values;
  // Asked for each hotkey the dialog shows: true when another program holds it.
  std::function<bool(const KeyChord&)> ChordTaken;

  // True with the new values in Values; false (nothing changed) on Cancel.
  bool RunDialog() override;

 protected:
  void DialogMessage(HWND dialog, TMessage& message) override;

 private:
  void Start(HWND dialog);
  // The dialog's fields as values, each hotkey's note brought up to date;
  // false when a note forbids them.
  bool ReadFields(HWND dialog, OptionsValues& values, int& refusedField);
};

}  // namespace lumek
