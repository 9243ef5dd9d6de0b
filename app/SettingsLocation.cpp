#include "app/SettingsLocation.h"

#include <windows.h>
#include <shlobj.h>

#include "framework/Platform.h"
#include "framework/TextRules.h"

namespace lumek {

namespace {

constexpr wchar_t kPerUserFolderName[] = L"Lumek";

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(ExtendedPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Unique among the processes now running, and between two probes of one.
std::wstring ProbeName() {
  return std::wstring(kSettingsFileName) + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
         std::to_wstring(::GetTickCount64()) + L".probe";
}

}  // namespace

std::wstring PerUserSettingsPath() {
  PWSTR folder = nullptr;
  const HRESULT found = Platform().SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder);
  std::wstring path = SUCCEEDED(found) && folder ? folder : L"";
  // Freed whether the call succeeded or not.
  ::CoTaskMemFree(folder);
  if (path.empty()) return path;
  if (path.back() != L'\\') path += L'\\';
  return path + kPerUserFolderName + L"\\" + kSettingsFileName;
}

bool FolderTakesNewFile(const std::wstring& folder) {
  // Deleted by the system when the handle closes, so not even a process
  // ended between the two steps leaves it behind; a folder that lets files
  // be made but never removed refuses it, as it would refuse the save's
  // one-step replace.
  HANDLE probe = Platform().CreateFileW(ExtendedPath(folder + ProbeName()).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(probe);
  return true;
}

std::wstring ChooseSettingsPath(const std::wstring& exeFolder) {
  if (!exeFolder.empty()) {
    const std::wstring beside = exeFolder + kSettingsFileName;
    if (FileExists(beside) || FolderTakesNewFile(exeFolder)) return beside;
  }
  std::wstring perUser = PerUserSettingsPath();
  if (!perUser.empty() || exeFolder.empty()) return perUser;
  return exeFolder + kSettingsFileName;
}

void MakeSettingsFolder(const std::wstring& settingsPath) {
  const std::wstring folder = ExtractFileDir(settingsPath);
  if (!folder.empty()) ::CreateDirectoryW(ExtendedPath(folder).c_str(), nullptr);
}

}  // namespace lumek
