#pragma once
// Where Lumek's own files are: the executable, its folder, the settings file
// and the two user's guides, worked out once at start-up.
#include <string>

namespace lumek {

struct ProgramPaths {
  // The executable as the platform reported it; cut short when it did not fit.
  std::wstring exe;
  // Its folder, without a trailing delimiter.
  std::wstring folder;
  // The rest stay empty when the executable's path is not known whole, so
  // nothing is ever read, written or opened from a cut-off path.
  std::wstring soundFolder;  // with its trailing delimiter
  // Beside the executable or in the user's own folder, as chosen at start.
  std::wstring settings;
  std::wstring guide;
  std::wstring englishGuide;
};

// The paths for an executable path; `complete` says the platform reported all of it.
ProgramPaths ProgramPathsFor(const std::wstring& exe, bool complete);

// The running executable's paths.
ProgramPaths CurrentProgramPaths();

}  // namespace lumek
