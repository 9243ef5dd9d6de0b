// Lumek's icon as the shell sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/MainFormFixture.h"

namespace lumek::test {
namespace {

// Each added icon carries the tooltip (with the flag that shows it under
// version 4) and asks for version 4 right after.
TEST(AppTray, IconIsAddedWithItsTooltipThenAsksForVersionFour) {
  MainFormFixture app;
  app.Construct();
  std::vector<std::string> calls;
  for (const std::string& call : app.Recorder().CallsStartingWith("Shell_NotifyIconW(NIM_")) {
    // Request, flags and tip: the size, the window and the identifier 0 are the tray component's own.
    const size_t request = call.find(',');
    const size_t flags = call.find(", 0, 0x");
    calls.push_back(flags == std::string::npos ? call : call.substr(0, request) + call.substr(flags + 3));
  }
  ASSERT_FALSE(calls.empty());
  const std::vector<std::string> lastTwo(calls.end() - std::min<size_t>(2, calls.size()), calls.end());
  const std::vector<std::string> expected = {"Shell_NotifyIconW(NIM_ADD, 0x87, 0x465, \"Lumek\")",
                                             "Shell_NotifyIconW(NIM_SETVERSION, 0x87, 0x465, \"Lumek\", version 4)"};
  EXPECT_EQ(lastTwo, expected) << ShowSequences(calls, expected);
}

}  // namespace
}  // namespace lumek::test
