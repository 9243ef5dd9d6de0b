// Where the settings file lives: the probe of the exe's folder, the choice
// between that folder and the user's own, and the user's file's path.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/SettingsLocation.h"
#include "framework/Strings.h"
#include "tests/support/Files.h"
#include "tests/support/Recorder.h"

namespace lumek::test {
namespace {

std::wstring TempFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  std::wstring path = std::wstring(temp, ::GetTempPathW(MAX_PATH, temp)) + name + L"." +
                     std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(path.c_str(), nullptr);
  return path;
}

// What the seam names as the user's local application data, and the requests it had.
std::wstring namedLocalAppData;
std::vector<std::string> knownFolderRequests;

HRESULT NameLocalAppData(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, PWSTR* path) {
  knownFolderRequests.push_back(std::string(IsEqualGUID(folder, FOLDERID_LocalAppData) ? "LocalAppData" : "other") +
                                " " + std::to_string(flags) + (token ? " token" : ""));
  // As the system does: a buffer the caller frees whatever the outcome.
  const size_t bytes = (namedLocalAppData.size() + 1) * sizeof(wchar_t);
  *path = static_cast<PWSTR>(::CoTaskMemAlloc(bytes));
  std::memcpy(*path, namedLocalAppData.c_str(), bytes);
  return namedLocalAppData.empty() ? E_FAIL : S_OK;
}

// A folder the user may not write. Wine: the bench runs as root, whom no
// read-only folder refuses, so the refusal is the seam's.
HANDLE RefuseNewFile(LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  CallRecorder::Record("CreateFileW(" + WideToUtf8(path) + ") refused");
  ::SetLastError(ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}

TEST(SettingsLocation, BesideTheExeWhereverThatFolderCanHoldTheFileElseTheUsersOwn) {
  const std::wstring exe = TempFolder(L"exe-folder");
  const std::wstring local = TempFolder(L"local-app-data") + L"Local";
  const std::wstring beside = exe + L"LUMEK.ini";
  const std::wstring perUser = local + L"\\Lumek\\LUMEK.ini";
  // The probe: made only if new, for writing, shared with nobody, deleted when its handle closes.
  const std::string probe = "CreateFileW(\\\\?\\" + WideToUtf8(exe) + "LUMEK.ini." +
                            std::to_string(::GetCurrentProcessId()) + ".";
  const std::string probeEnd = ".probe, 0x40000000, 0x0, 1, 0x4000100)";
  struct Row {
    const char* name;
    bool fileBeside;
    bool folderRefuses;
    bool localAppDataNamed;
    std::wstring chosen;
    size_t probes;
  } rows[] = {
      {"a folder that takes files", false, false, true, beside, 1},
      {"a read-only folder holding LUMEK.ini: portable use, no probe", true, true, true, beside, 0},
      {"a read-only folder without LUMEK.ini", false, true, true, perUser, 1},
      {"a read-only folder, and no local application data", false, true, false, beside, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::DeleteFileW(beside.c_str());
    if (row.fileBeside) {
      ASSERT_TRUE(WriteFileBytes(beside, "[SET]\r\n"));
    }
    CallRecorder recorder;
    recorder.Files();
    if (row.folderRefuses) Platform().CreateFileW = &RefuseNewFile;
    Platform().SHGetKnownFolderPath = &NameLocalAppData;
    namedLocalAppData = row.localAppDataNamed ? local : L"";

    EXPECT_EQ(WideToUtf8(ChooseSettingsPath(exe)), WideToUtf8(row.chosen));
    const std::vector<std::string> probes = recorder.CallsStartingWith("CreateFileW(");
    ASSERT_EQ(probes.size(), row.probes) << ShowSequences(recorder.Calls(), {});
    if (!row.folderRefuses && row.probes) {
      EXPECT_EQ(probes[0].rfind(probe, 0), 0u) << probes[0];
      EXPECT_EQ(probes[0].substr(probes[0].size() - probeEnd.size()), probeEnd);
    }
  }
  ::DeleteFileW(beside.c_str());
  EXPECT_TRUE(::RemoveDirectoryW(exe.c_str())) << "the probe left a file behind";
  ::RemoveDirectoryW(local.substr(0, local.size() - 6).c_str());
}

TEST(SettingsLocation, TheUsersFileIsLumekUnderTheLocalApplicationDataMadeOnFirstSave) {
  CallRecorder recorder;
  Platform().SHGetKnownFolderPath = &NameLocalAppData;
  for (const auto& [named, path] : {std::pair<std::wstring, std::string>{L"C:\\Users\\山田\\AppData\\Local",
                                                                         "C:\\Users\\山田\\AppData\\Local\\Lumek\\LUMEK.ini"},
                                    {L"", ""}}) {
    knownFolderRequests.clear();
    namedLocalAppData = named;
    EXPECT_EQ(WideToUtf8(PerUserSettingsPath()), path);
    EXPECT_EQ(knownFolderRequests, std::vector<std::string>{"LocalAppData 0"});
  }
  // The folder is made by the first save; a later one finds it there.
  namedLocalAppData = TempFolder(L"first-save") + L"Local";
  ::CreateDirectoryW(namedLocalAppData.c_str(), nullptr);
  const std::wstring path = PerUserSettingsPath();
  for (const char* value : {"20", "60"}) {
    MakeSettingsFolder(path);
    EXPECT_TRUE(::WritePrivateProfileStringA("SET", "SPEED", value, WideToUtf8(path).c_str()));
    EXPECT_EQ(FileBytes(path), "[SET]\r\nSPEED=" + std::string(value) + "\r\n");
  }
  ::DeleteFileW(path.c_str());
  for (const wchar_t* made : {L"\\Lumek", L"", L"\\.."}) ::RemoveDirectoryW((namedLocalAppData + made).c_str());
}

}  // namespace
}  // namespace lumek::test
