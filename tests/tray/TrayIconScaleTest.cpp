// The tray icon's image for the primary monitor's scaling: chosen at the
// small-icon size of its DPI, and chosen again when the shell comes back or
// the scaling changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/FormReader.h"
#include "framework/Platform.h"
#include "tests/support/Recorder.h"
#include "tests/tray/TrayTestForm.h"
#include "tray/TrayIcon.h"

namespace lumek::test {
namespace {

UINT primaryDpi = 96;
HRESULT PrimaryAtTestDpi(HMONITOR, int dpiType, UINT* x, UINT* y) {
  EXPECT_EQ(dpiType, 0) << "the effective DPI, the one the user's scaling sets";
  *x = *y = primaryDpi;
  return S_OK;
}

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return 0;
  BITMAP colour{};
  ::GetObjectW(info.hbmColor, sizeof colour, &colour);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return colour.bmWidth;
}

// Each request that shows an image as its name and the width of the icon
// handed to the shell; the version asked after each add shows none.
BOOL RecordIconWidth(DWORD message, PNOTIFYICONDATAW data) {
  if (message == NIM_SETVERSION) return TRUE;
  static const char* kNames[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE"};
  CallRecorder::Record(std::string(kNames[message]) + " " + std::to_string(IconWidth(data->hIcon)));
  return TRUE;
}

BOOL ShowWindowSparingTheApplicationWindow(HWND window, int command) {
  if (window == Application->Handle()) return TRUE;
  return RealPlatform().ShowWindow(window, command);
}

class TrayIconScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform().GetDpiForMonitor = PrimaryAtTestDpi;
    Platform().Shell_NotifyIconW = RecordIconWidth;
    Platform().ShowWindow = ShowWindowSparingTheApplicationWindow;
    primaryDpi = 96;
    savedShowMainForm_ = Application->ShowMainForm;
  }
  void TearDown() override { Application->ShowMainForm = savedShowMainForm_; }

  // The program's own tray icon, made in code and not yet added.
  TTrayIcon* MakeTray() {
    auto* tray = new TTrayIcon(&form_);
    TIcon image;
    image.LoadFromIconFile(LoadRcData(L"TRAYICON"));
    tray->SetIcon(image);
    tray->SetActive(false);
    recorder_.Clear();
    return tray;
  }

  CallRecorder recorder_;
  TTrayTestForm form_{nullptr};
  bool savedShowMainForm_ = true;
};

TEST_F(TrayIconScaleTest, TheImageIsTheSmallIconSizeOfThePrimaryMonitorsScaling) {
  struct Row {
    const char* name;
    UINT dpi;
    std::string added;
  } rows[] = {
      {"100 %", 96, "NIM_ADD 16"},
      {"125 %", 120, "NIM_ADD 20"},
      {"150 %", 144, "NIM_ADD 24"},
      {"200 %", 192, "NIM_ADD 32"},
  };
  TTrayIcon* tray = MakeTray();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    primaryDpi = row.dpi;
    tray->SetActive(false);
    recorder_.Clear();
    tray->SetActive(true);
    EXPECT_EQ(recorder_.Calls(), std::vector<std::string>{row.added}) << ShowSequences(recorder_.Calls(), {row.added});
  }
}

TEST_F(TrayIconScaleTest, TheImageIsChosenAgainWhenTheScalingChangesOrTheShellComesBack) {
  TTrayIcon* tray = MakeTray();
  tray->SetActive(true);
  const UINT taskbarCreated = ::RegisterWindowMessageA("TaskbarCreated");
  struct Row {
    const char* name;
    UINT dpi;
    bool shellRestarted;  // else the display check asks the icon to follow the scaling
    std::vector<std::string> calls;
  } rows[] = {
      {"unchanged scaling: nothing sent", 96, false, {}},
      {"150 %", 144, false, {"NIM_MODIFY 24"}},
      {"asked again at 150 %: nothing sent", 144, false, {}},
      {"the shell comes back after a change to 125 %", 120, true, {"NIM_ADD 20"}},
      {"back to 100 %", 96, false, {"NIM_MODIFY 16"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    primaryDpi = row.dpi;
    recorder_.Clear();
    if (row.shellRestarted) {
      ::SendMessageA(tray->NotifyWindow(), taskbarCreated, 0, 0);
    } else {
      tray->FollowDpi();
    }
    EXPECT_EQ(recorder_.Calls(), row.calls) << ShowSequences(recorder_.Calls(), row.calls);
  }
  {
    SCOPED_TRACE("an inactive icon is not sent");
    tray->SetActive(false);
    primaryDpi = 192;
    recorder_.Clear();
    tray->FollowDpi();
    EXPECT_TRUE(recorder_.Calls().empty()) << ShowSequences(recorder_.Calls(), {});
  }
}

}  // namespace
}  // namespace lumek::test
