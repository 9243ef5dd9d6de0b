#pragma once
// Where the settings file lives, chosen once at start. Beside the exe, as a
// portable program keeps it, wherever that folder can hold it; otherwise in
// the user's own local application data, which every user may write: an exe
// unzipped into Program Files, or any folder the user may not write, would
// otherwise never keep its settings.
#include <string>

namespace lumek {

// The file's name, beside the exe and in the user's folder alike.
inline constexpr wchar_t kSettingsFileName[] = L"LUMEK.ini";

// %LOCALAPPDATA%\Lumek\LUMEK.ini; empty when the system names no such folder.
std::wstring PerUserSettingsPath();

// True when a new file can be made in `folder` (which ends in its separator):
// a file of a name no other process uses is made there, and is gone again
// when its handle closes.
bool FolderTakesNewFile(const std::wstring& folder);

// The settings file of an exe in `exeFolder` (ending in its separator, or
// empty when the exe's path is unknown): LUMEK.ini beside the exe when it is
// there already or the folder takes a new file, else the per-user file. With
// no per-user folder either, beside the exe, where a failed save names it.
std::wstring ChooseSettingsPath(const std::wstring& exeFolder);

// Makes the folder that holds `settingsPath` when it is missing, as the
// per-user one is before the first save. A folder that cannot be made is
// left to the save, which then reports the file it cannot write.
void MakeSettingsFolder(const std::wstring& settingsPath);

}  // namespace lumek
