#pragma once
// The common controls of version 6: the library that draws the controls and
// dialogs in the user's theme and holds the hotkey field. It is not one of the
// libraries Windows always takes from the system directory, and a full path
// would bypass the manifest: it is loaded by its bare name, so the manifest's
// side-by-side assembly is found first and the system directory after it.
#include <windows.h>

namespace lumek {

// Loads the common controls on first use and registers the classes Lumek's
// dialogs use (the hotkey field, a number field's arrows); the loaded module,
// or null when the platform has none.
HMODULE CommonControls();

// The version a module reports through DllGetVersion as MAKELONG(minor,
// major); 0 when it reports none.
DWORD ReportedModuleVersion(HMODULE module);

}  // namespace lumek
