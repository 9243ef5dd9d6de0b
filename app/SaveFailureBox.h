#pragma once
// The question asked when the save at exit fails. It only ever offers to try
// again or to quit without saving: a box that merely reported the failure
// kept Lumek running, and a user whose settings file cannot be written had
// no way to quit it.
#include <windows.h>

#include <string>

namespace lumek {

struct BoxContent {
  std::wstring text;
  UINT type;
};

// Names the file and says it cannot be written, in the user's face, with
// the buttons Retry and Cancel.
BoxContent SaveFailureBox(const std::wstring& settingsPath);

// Shows that box over the application; true when the user chose Retry. A box
// that could not be shown counts as Cancel, so the exit still ends Lumek.
bool AskToRetrySave(const std::wstring& settingsPath);

}  // namespace lumek
