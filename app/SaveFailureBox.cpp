/*
 * Builds the retry-or-cancel error box naming the settings file, shows it through the application,
 * and turns the user's answer into a retry flag.
 */
#include "app/SaveFailureBox.h"

#include "framework/Application.h"
#include "framework/Strings.h"

namespace lumek {

BoxContent SaveFailureBox(const std::wstring& settingsPath) {
  return {FormatMessageId(IDS_SAVE_AT_EXIT_FAILED, settingsPath.c_str()), MB_RETRYCANCEL | MB_ICONERROR};
}

bool AskToRetrySave(const std::wstring& settingsPath) {
  const BoxContent box = SaveFailureBox(settingsPath);
  return Application->ShowMessageBox(box.text, box.type) == IDRETRY;
}

}  // namespace lumek
