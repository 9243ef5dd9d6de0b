/*
 * Builds the path set from the executable's path, filling in only exe and folder when the complete
 * flag is false; CurrentProgramPaths hands it the running module's path and that flag.
 */
#include "app/ProgramPaths.h"

#include "app/SettingsLocation.h"
#include "framework/Application.h"
#include "framework/TextRules.h"

namespace lumek {

ProgramPaths ProgramPathsFor(const std::wstring& exe, bool complete) {
  ProgramPaths paths;
  paths.exe = exe;
  paths.folder = ExtractFileDir(exe);
  if (!complete) return paths;
  // Keeps its trailing delimiter, as ChooseSettingsPath appends the file name directly.
  paths.soundFolder = ExtractFilePath(exe);
  paths.settings = ChooseSettingsPath(paths.soundFolder);
  paths.guide = paths.folder + L"/Readme.txt";
  paths.englishGuide = paths.folder + L"/Readme-en.txt";
  return paths;
}

ProgramPaths CurrentProgramPaths() {
  bool complete = false;
  std::wstring exe = ModuleFileName(&complete);
  return ProgramPathsFor(exe, complete);
}

}  // namespace lumek
