// The display check follows a new scaling of the primary monitor into the tray icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/MainFormFixture.h"
#include "tray/TrayIcon.h"

namespace lumek::test {
namespace {

UINT primaryDpi = 96;
HRESULT PrimaryAtTestDpi(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = primaryDpi;
  return S_OK;
}

// Wine never sends WM_DPICHANGED and a new scaling moves no monitor's
// rectangle, so only the once-a-second check can see it.
TEST(DisplayCheck, ANewScalingOfThePrimaryMonitorGivesTheTrayIconItsImageForIt) {
  primaryDpi = 96;
  MainFormFixture app;
  Platform().GetDpiForMonitor = PrimaryAtTestDpi;
  TMainForm1& form = app.Construct();
  struct Row {
    const char* name;
    UINT dpi;
    size_t requests;
    int width;
  } rows[] = {
      {"unchanged", 96, 0, 16},
      {"150 %", 144, 1, 24},
      {"150 % again", 144, 0, 24},
      {"200 %", 192, 1, 32},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    primaryDpi = row.dpi;
    app.Recorder().Clear();
    ::SendMessageA(form.WindowHandle(), WM_TIMER, TMainForm1::kDisplayCheckTimer, 0);
    EXPECT_EQ(app.Recorder().CallsStartingWith("Shell_NotifyIconW(NIM_MODIFY").size(), row.requests);
    EXPECT_EQ(form.TrayIcon1->Icon()->HandleWidth(), row.width);
  }
}

}  // namespace
}  // namespace lumek::test
