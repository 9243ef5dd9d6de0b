#include "framework/WindowCloaking.h"

#include <dwmapi.h>

#include "framework/Platform.h"

namespace lumek {

bool WindowCloaked(HWND window) {
  // Non-zero names why the window is cloaked (by its program, the shell, or its owner).
  DWORD cloaked = 0;
  const HRESULT result = Platform().DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked);
  return SUCCEEDED(result) && cloaked != 0;
}

}  // namespace lumek
