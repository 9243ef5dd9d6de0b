// Start with Windows against a folder of the test's own: the shortcut made,
// found, replaced only after the question, and removed.
#include <gtest/gtest.h>

#include <shobjidl.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/StartupShortcut.h"
#include "framework/Com.h"
#include "framework/Strings.h"

namespace lumek::test {
namespace {

// The working folder the shortcut at `path` starts its program in, read as the shell reads it.
std::wstring WorkingFolderOf(const std::wstring& path) {
  // The apartment lives until the function returns, so every COM call below runs with COM
  // initialised; any failed step returns "?", which matches no expected folder and so fails the
  // comparison.
  ComApartment com;
  IShellLinkW* raw = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&raw)))) {
    return L"?";
  }
  // From here each early return releases the link, and after the next wrap the persist-file
  // interface too.
  UniqueComPtr<IShellLinkW> link(raw);
  IPersistFile* file = nullptr;
  if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return L"?";
  UniqueComPtr<IPersistFile> persisted(file);
  // Loading through the persist-file interface fills the same link object that GetWorkingDirectory
  // then reads.
  if (FAILED(file->Load(path.c_str(), STGM_READ))) return L"?";
  wchar_t folder[MAX_PATH] = {};
  // The result is not checked; the zeroed buffer makes a failed read come back as an empty string.
  link.get()->GetWorkingDirectory(folder, MAX_PATH);
  return folder;
}

// Turns a state into a name so that EXPECT_STREQ prints readable names on a mismatch; "?" covers
// any value outside the three cases.
const char* StateName(StartupShortcutState state) {
  switch (state) {
    case StartupShortcutState::Missing:
      return "missing";
    case StartupShortcutState::ThisProgram:
      return "this program";
    case StartupShortcutState::OtherCopy:
      return "other copy";
  }
  return "?";
}

class StartupShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    DWORD length = ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps each test process in a folder of its own; GetTempPathW's path already
    // ends in a backslash.
    root_ = std::wstring(temp, length) + L"lumek-startup." + std::to_wstring(::GetCurrentProcessId());
    // The empty entry comes first so the root exists before its subfolders; the non-ASCII folder
    // exercises wide-character paths.
    for (const wchar_t* folder : {L"", L"\\Startup", L"\\コピーA", L"\\B"}) {
      ::CreateDirectoryW((root_ + folder).c_str(), nullptr);
    }
    // Two copies of the program: the shell wants a shortcut's target to exist.
    for (const std::wstring& exe : {ExeA(), ExeB()}) {
      ::CloseHandle(::CreateFileW(exe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
  }
  void TearDown() override {
    ::DeleteFileW((Folder() + L"\\Lumek.lnk").c_str());
    ::DeleteFileW(ExeA().c_str());
    ::DeleteFileW(ExeB().c_str());
    // Removal runs in reverse, root last, because RemoveDirectoryW removes only empty folders.
    for (const wchar_t* folder : {L"\\Startup", L"\\コピーA", L"\\B", L""}) {
      ::RemoveDirectoryW((root_ + folder).c_str());
    }
  }
  std::wstring Folder() const { return root_ + L"\\Startup"; }
  std::wstring ExeA() const { return root_ + L"\\コピーA\\LUMEK.exe"; }
  std::wstring ExeB() const { return root_ + L"\\B\\LUMEK.exe"; }

  std::wstring root_;
};

TEST_F(StartupShortcutTest, MadeFoundReplacedOnlyAfterTheQuestionAndRemoved) {
  // Both copies share the file name LUMEK.exe and differ only in their folder.
  const StartupShortcut copyA(Folder(), ExeA());
  const StartupShortcut copyB(Folder(), ExeB());
  std::wstring lowerCase = ExeA();
  // The whole path is lower-cased, root included, so only the letter case differs from ExeA.
  for (wchar_t& c : lowerCase) c = static_cast<wchar_t>(::towlower(c));
  const StartupShortcut copyASpeltOtherwise(Folder(), lowerCase);
  enum class Action { Create, Remove };
  struct Row {
    const char* name;
    const StartupShortcut* copy;
    Action action;
    bool answer;  // to the question, if it is asked
    bool result;
    std::vector<std::wstring> questions;  // the other exes asked about
    StartupShortcutState stateForA;
    std::wstring target;  // and its working folder is the target's
  } rows[] = {
      {"A starts with Windows", &copyA, Action::Create, false, true, {}, StartupShortcutState::ThisProgram, ExeA()},
      {"A again: nothing to ask", &copyA, Action::Create, false, true, {}, StartupShortcutState::ThisProgram, ExeA()},
      {"A's path in other letter case: still its own", &copyASpeltOtherwise, Action::Create, false, true, {},
       StartupShortcutState::ThisProgram, ExeA()},
      {"B, the user says no: A's stays", &copyB, Action::Create, false, false, {ExeA()},
       StartupShortcutState::ThisProgram, ExeA()},
      {"B, the user says yes: replaced", &copyB, Action::Create, true, true, {ExeA()},
       StartupShortcutState::OtherCopy, ExeB()},
      {"A stops: B's is not A's to remove", &copyA, Action::Remove, false, true, {}, StartupShortcutState::OtherCopy,
       ExeB()},
      {"B stops", &copyB, Action::Remove, false, true, {}, StartupShortcutState::Missing, L""},
      {"B stops again: nothing to remove", &copyB, Action::Remove, false, true, {}, StartupShortcutState::Missing, L""},
  };
  EXPECT_EQ(copyA.State(), StartupShortcutState::Missing);
  // Rows run in order on shared files: each row starts from the shortcut the one before left
  // behind.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::wstring> questions;
    // The callback given to Create records each other exe it is asked about and answers with the
    // row's choice.
    auto question = [&](const std::wstring& other) {
      questions.push_back(other);
      return row.answer;
    };
    const bool result = row.action == Action::Create ? row.copy->Create(question) : row.copy->Remove();
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(questions, row.questions);
    // The state is always read through copyA, so once B has replaced the shortcut, A reports
    // OtherCopy.
    EXPECT_STREQ(StateName(copyA.State()), StateName(row.stateForA));
    EXPECT_EQ(WideToUtf8(copyA.Target()), WideToUtf8(row.target));
    if (!row.target.empty()) {
      // The expected working folder is the target cut at its last backslash, e.g. root\B\LUMEK.exe
      // gives root\B.
      EXPECT_EQ(WideToUtf8(WorkingFolderOf(copyA.Path())), WideToUtf8(row.target.substr(0, row.target.rfind(L'\\'))));
    }
  }
}

TEST(StartupFolder, IsTheUsersStartupFolder) {
  const std::wstring folder = StartupShortcut::UserStartupFolder();
  ASSERT_FALSE(folder.empty());
  // Wine spells it StartUp, Windows Startup: file names compare without case.
  EXPECT_EQ(WideToUtf8(FoldedPath(folder.substr(folder.rfind(L'\\')))), "\\STARTUP");
  EXPECT_NE(::GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

}  // namespace
}  // namespace lumek::test
