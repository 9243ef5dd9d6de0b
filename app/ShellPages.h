#pragma once
// The pages the shell opens for Lumek: the user's guide beside the
// executable and the information page on the web.
#include <windows.h>

#include <string>

namespace lumek {

struct ProgramPaths;

// The guide in the user interface's language; the Japanese one is the original.
void OpenUserGuide(HWND owner, const ProgramPaths& paths);

void OpenInformationPage(HWND owner, const ProgramPaths& paths);

// The information page's address for an executable path: the base name without its extension appended.
std::wstring InformationAddress(const std::wstring& modulePath);

}  // namespace lumek
