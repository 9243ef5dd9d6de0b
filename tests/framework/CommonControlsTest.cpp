// The themed common controls: the manifest's side-by-side version 6 is the
// one loaded, not the system directory's version 5 of the same name.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <cwctype>
#include <string>

#include "framework/CommonControls.h"
#include "framework/Handles.h"
#include "framework/Strings.h"

namespace lumek {
namespace {

std::wstring Lowered(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

HMODULE ModuleAt(LONG_PTR address) {
  MEMORY_BASIC_INFORMATION memory{};
  ::VirtualQuery(reinterpret_cast<const void*>(address), &memory, sizeof memory);
  return static_cast<HMODULE>(memory.AllocationBase);
}

bool UnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

UniqueWindow Control(const wchar_t* className) {
  return UniqueWindow(::CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr));
}

TEST(CommonControls, TheSideBySideVersionSixIsLoadedAndDrawsTheStandardControls) {
  HMODULE module = CommonControls();
  ASSERT_NE(module, nullptr);
  wchar_t loaded[MAX_PATH] = {};
  wchar_t windows[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(module, loaded, MAX_PATH), 0u);
  UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(Lowered(loaded).rfind(Lowered(std::wstring(windows, length) + L"\\winsxs\\"), 0), 0u)
      << "loaded from " << WideToUtf8(loaded);
  // Wine 8 reports 5.81 for both copies; Windows reports 6.x for the assembly's.
  if (!UnderWine()) {
    EXPECT_EQ(HIWORD(ReportedModuleVersion(module)), 6);
  }

  // Version 6 draws the push buttons and check boxes itself (the theme);
  // version 5 leaves them to user32.
  UniqueWindow button = Control(L"Button");
  ASSERT_TRUE(button);
  EXPECT_EQ(ModuleAt(::GetClassLongPtrW(button.get(), GCLP_WNDPROC)), module);
  EXPECT_TRUE(Control(HOTKEY_CLASSW)) << "the hotkey class is registered";
}

}  // namespace
}  // namespace lumek
