// The English face of the real main form's menu, as the menu shows it.
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "framework/Menus.h"
#include "framework/Strings.h"
#include "tests/app/MainFormFixture.h"

namespace lumek::test {
namespace {

LANGID EnglishUserInterface() { return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US); }

// At every level of the menu: each item speaks English, has an access key
// that no other item of its level has, and keeps its caption as the menu
// derives the access keys.
void CheckEnglishLevel(const TMenuItem& parent) {
  std::vector<AccessKeyEntry> entries;
  std::set<wchar_t> keys;
  for (size_t i = 0; i < parent.Count(); ++i) {
    const TMenuItem& item = *parent.Item(i);
    SCOPED_TRACE(WideToUtf8(item.Caption()));
    entries.push_back({item.Caption(), item.Visible()});
    if (item.IsSeparator()) continue;
    for (wchar_t c : item.Caption()) EXPECT_LT(c, 0x80) << "not in English";
    const size_t mark = item.Caption().find(L'&');
    ASSERT_NE(mark, std::wstring::npos) << "no access key";
    ASSERT_LT(mark + 1, item.Caption().size());
    EXPECT_TRUE(keys.insert(static_cast<wchar_t>(std::towlower(item.Caption()[mark + 1]))).second)
        << "its access key is taken at this level";
    if (item.Count() > 0) CheckEnglishLevel(item);
  }
  const std::vector<std::wstring> derived = DeriveAccessKeys(entries, false);
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(derived[i], entries[i].caption);
}

TEST(MenuFace, TheEnglishFaceOfTheRealMenuHasUniqueAccessKeysAtEveryLevel) {
  MainFormFixture app(WindowsOffTheDesktop());
  Platform().GetUserDefaultUILanguage = &EnglishUserInterface;
  TMainForm1& form = app.Construct();
  EXPECT_EQ(WideToUtf8(form.X1->Caption()), "E&xit");
  CheckEnglishLevel(*form.PopupMenu1->Items());
}

}  // namespace
}  // namespace lumek::test
