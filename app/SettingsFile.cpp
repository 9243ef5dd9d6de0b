#include "app/SettingsFile.h"

#include "app/SaveFailureBox.h"
#include "app/SettingsLocation.h"
#include "framework/Application.h"
#include "framework/FileLock.h"
#include "framework/IniFilePasses.h"
#include "framework/IniFiles.h"

namespace lumek {

namespace {
// A pass takes milliseconds; a copy stuck in its pass must not keep another
// from closing, nor from saving before a logoff ends it.
constexpr DWORD kSettingsTurnTimeoutMs = 5000;
}  // namespace

LumekSettings ReadSettingsFile(const std::wstring& path, const LumekSettings& defaults) {
  LumekSettings settings = defaults;
  if (path.empty()) return settings;
  try {
    FileLock turn = LockFile(path, kSettingsTurnTimeoutMs);
    ReadIniFilePass(path, [&settings](const std::wstring& file) {
      TIniFile ini(file);
      settings = ReadLumekSettings(ini, settings);
    });
  } catch (const EIniFileException& error) {
    // Said once, at the start, rather than running on without settings unnoticed.
    Application->ShowException(error);
  }
  return settings;
}

void WriteSettingsFile(const std::wstring& path, const LumekSettings& settings) {
  if (path.empty()) return;
  MakeSettingsFolder(path);
  FileLock turn = LockFile(path, kSettingsTurnTimeoutMs);
  WriteIniFilePass(path, [&settings](const std::wstring& file) {
    TIniFile ini(file);
    WriteLumekSettings(ini, settings);
  });
}

void SaveSettingsAtExit(const std::wstring& path, const LumekSettings& settings) {
  for (;;) {
    try {
      WriteSettingsFile(path, settings);
      return;
    } catch (const EIniFileException&) {
      if (!AskToRetrySave(path)) return;
    }
  }
}

}  // namespace lumek
