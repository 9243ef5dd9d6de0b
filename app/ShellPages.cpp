#include "app/ShellPages.h"

#include "app/ProgramPaths.h"
#include "framework/Platform.h"
#include "framework/Strings.h"
#include "framework/TextRules.h"

namespace lumek {

namespace {
// Lumek's information page; the executable's base name is appended.
constexpr wchar_t kInformationAddress[] = L"https://www.lumek.example/info.php?pf=w&sn=";

void OpenWithShell(HWND owner, const std::wstring& target) {
  // The menu gives the foreground back as it closes; the program that opens the page may still take it.
  ::AllowSetForegroundWindow(ASFW_ANY);
  Platform().ShellExecuteW(owner, L"OPEN", target.c_str(), L"", L"", SW_SHOW);
}
}  // namespace

void OpenUserGuide(HWND owner, const ProgramPaths& paths) {
  const std::wstring& guide = UserFace() == TFace::English ? paths.englishGuide : paths.guide;
  // The shell takes one plain path; a longer one than the platform allows is not handed over.
  if (guide.empty() || guide.size() >= MAX_PATH) return;
  OpenWithShell(owner, guide);
}

void OpenInformationPage(HWND owner, const ProgramPaths& paths) {
  OpenWithShell(owner, InformationAddress(paths.exe));
}

std::wstring InformationAddress(const std::wstring& modulePath) {
  return kInformationAddress + RemoveExtension(ExtractFileName(modulePath));
}

}  // namespace lumek
