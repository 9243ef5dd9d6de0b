#pragma once
// The read and the write pass on the settings file. Each pass takes its turn
// with every other copy using the same file, from before the file object
// exists until after its flush: two copies closed together otherwise
// interleave their key-by-key rewrites and lose keys.
#include <string>

#include "app/LumekSettings.h"

namespace lumek {

// The options the file at `path` holds, `defaults` for what it lacks. A file
// that cannot be read is said once, in the application's exception box, and
// the defaults run.
LumekSettings ReadSettingsFile(const std::wstring& path, const LumekSettings& defaults);

// Writes every option, making the file's folder first where it is missing
// (the user's own, before the first save there); raises when the file cannot
// be written.
void WriteSettingsFile(const std::wstring& path, const LumekSettings& settings);

// The save when Lumek quits. Where the file cannot be written, the user
// chooses between trying the whole save again and quitting without it, the
// file left as it was: a save that kept failing must never keep them from
// quitting.
void SaveSettingsAtExit(const std::wstring& path, const LumekSettings& settings);

}  // namespace lumek
