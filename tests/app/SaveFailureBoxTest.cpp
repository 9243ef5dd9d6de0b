// The box a failed save at exit shows: it names the file in the user's face
// and only ever offers Retry or Cancel.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/SaveFailureBox.h"
#include "framework/Application.h"
#include "framework/Strings.h"
#include "tests/support/Recorder.h"

namespace lumek::test {
namespace {

// Language the stubbed GetUserDefaultUILanguage reports. Each row sets it before AskToRetrySave
// runs, so the row picks which text the box should carry.
LANGID shownLanguage = 0;
// Value the stubbed box returns. The German row leaves it at 0, which stands for a box that could
// not be shown, and expects no retry.
int boxAnswer = 0;

// Stands in for MessageBoxW: it records caption, style flags and text as one UTF-8 line so the
// whole box can be compared at once, then answers with boxAnswer.
int AnswerBox(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  CallRecorder::Record(WideToUtf8(caption) + " " + std::to_string(type) + ": " + WideToUtf8(text));
  return boxAnswer;
}

TEST(SaveFailureBox, NamesTheFileInTheUsersFaceAndOnlyRetrySavesAgain) {
  CallRecorder recorder;
  Platform().GetUserDefaultUILanguage = [] { return shownLanguage; };
  Platform().MessageBoxW = &AnswerBox;
  const std::string japanese =
      "C:\\Program Files\\Lumek\\LUMEK.ini に書き込めません。\n\n書き込めるようになったら［再試行］を押すと、"
      "設定をもう一度保存します。［キャンセル］を押すと、設定を保存せずに Lumek を終了します。";
  const std::string english =
      "Cannot write to C:\\Program Files\\Lumek\\LUMEK.ini.\n\nOnce it can be written, choose Retry to save the "
      "settings again. Choose Cancel to quit Lumek without saving them.";
  struct Row {
    const char* name;
    LANGID language;
    int answer;
    const std::string& text;
    bool retry;
  } rows[] = {
      {"Japanese, Retry", MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), IDRETRY, japanese, true},
      {"English, Cancel", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), IDCANCEL, english, false},
      {"German sees English; no box could be shown", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), 0, english, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    recorder.Clear();
    shownLanguage = row.language;
    boxAnswer = row.answer;
    EXPECT_EQ(AskToRetrySave(L"C:\\Program Files\\Lumek\\LUMEK.ini"), row.retry);
    // Exactly one box is expected, titled with the application's title, with only Retry and Cancel
    // and the error icon; a second box or other flags make the sequence differ.
    const std::vector<std::string> expected = {WideToUtf8(Application->Title()) + " " +
                                               std::to_string(MB_RETRYCANCEL | MB_ICONERROR) + ": " + row.text};
    EXPECT_EQ(recorder.Calls(), expected) << ShowSequences(recorder.Calls(), expected);
  }
}

}  // namespace
}  // namespace lumek::test
