#pragma once
// Windows the compositor hides while they keep their visible style: windows
// on another virtual desktop, and shell surfaces that are closed.
#include <windows.h>

namespace lumek {

// True when the compositor hides `window`. A platform that cannot tell (no
// compositor library, or one that does not know the attribute) shows every
// visible window, so there nothing is cloaked.
bool WindowCloaked(HWND window);

}  // namespace lumek
