// Lumek's entry: one Lumek per session, the application object, its title and the main form.
#include <windows.h>

#include "app/Mainwindow1.h"
#include "app/OneLumek.h"
#include "framework/Application.h"

namespace {

// Long enough for a Lumek that started a moment ago to mark its window.
constexpr DWORD kRunningLumekWaitMs = 1000;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  using namespace lumek;
  try {
    // Before the form is made: reading it adds the icon and shows the lines.
    SessionClaim claim(kOneLumekMutexName);
    if (!claim.Held()) {
      AskRunningLumekToShowCrosshair(kRunningLumekWaitMs);
      return 0;
    }
    Application->Initialize();
    Application->SetTitle(L"Lumek");
    Application->CreateForm(MainForm1);
    // A second start brings back a crosshair the user hid.
    SecondStartAnswer answer(*Application, [] { MainForm1->ShowCrosshair(); });
    Application->Run();
  } catch (const Exception& exception) {
    Application->ShowException(exception);
  } catch (...) {
    Application->ShowException(Exception(L""));
  }
  return 0;
}
