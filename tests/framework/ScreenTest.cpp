#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "framework/Platform.h"

namespace lumek::test {
namespace {

UINT primaryDpi = 96;
HRESULT PrimaryAtTestDpi(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = primaryDpi;
  return S_OK;
}

// Wine never announces a new scaling (no WM_DPICHANGED, no display change),
// and on Windows a scaling change moves no monitor's rectangle: the once-a-
// second look must see it by itself.
TEST(DisplayLook, ANewScalingOfThePrimaryMonitorOutdatesTheLayout) {
  const PlatformCalls saved = Platform();
  Platform().GetDpiForMonitor = PrimaryAtTestDpi;
  primaryDpi = 96;
  Screen->NoteDisplayChange();
  Screen->Monitors();
  EXPECT_FALSE(Screen->LayoutOutdated()) << "nothing changed";
  EXPECT_EQ(Screen->PrimaryDpi(), 96u);

  primaryDpi = 144;
  EXPECT_TRUE(Screen->LayoutOutdated()) << "150 %";
  const unsigned generation = Screen->MonitorsGeneration();
  Screen->Monitors();
  EXPECT_EQ(Screen->MonitorsGeneration(), generation + 1) << "read anew";
  EXPECT_FALSE(Screen->LayoutOutdated()) << "the new scaling is the one read";
  Platform() = saved;
  Screen->NoteDisplayChange();
}

}  // namespace
}  // namespace lumek::test
