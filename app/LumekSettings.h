#pragma once
// Lumek's options as one plain value: read from the settings file in one
// pass, then applied to the form; taken from the form, then written in one
// pass. The file's layout and the sane ranges live here and nowhere else.
#include <cstdint>

#include "app/HotkeyText.h"
#include "framework/IniFiles.h"

namespace lumek {

// Show or hide the crosshair. Windows and the programs most people run give
// Ctrl+Shift+F2 no meaning; Ctrl+Alt with a letter or digit would be AltGr on
// many layouts, and Ctrl+Alt with a function key belongs to graphics drivers'
// panels (and to the console switch of X servers).
constexpr HotkeyChord kDefaultShowHideHotkey{MOD_CONTROL | MOD_SHIFT, VK_F2};

struct LumekSettings {
  bool xVisible = true;
  bool yVisible = true;
  bool warp = false;
  int32_t color = 255;
  int32_t thickness = 1;
  bool sound = true;
  uint32_t period = 20;
  bool allScreens = false;
  HotkeyChord hotkey = kDefaultShowHideHotkey;
  // Keeps the lines where they are while the pointer moves on; none unless the user chooses one.
  HotkeyChord stayKey;
  // The lines' look: opacity in percent, an outline in px on each side of
  // the core and its colour, a free square of this many px each way around
  // the pointer, and a length each way from it (0: as long as the screen).
  int32_t opacity = 100;
  int32_t outline = 0;
  int32_t outlineColor = 0;
  int32_t gap = 0;
  int32_t length = 0;
  // The lines step aside while the pointer is hidden (typing, a video).
  bool autoHide = false;
};

// Thicker bars hide the screen and cost whole cores to draw; thinner ones
// are invisible lines that still count as shown.
constexpr int32_t kMinThickness = 1;
constexpr int32_t kMaxThickness = 50;
// A tick faster than any screen shows only burns the processor; a slower
// one leaves the crosshair behind for a minute.
constexpr int32_t kMinPeriod = 10;
constexpr int32_t kMaxPeriod = 65535;
// Fainter than a tenth is a crosshair nobody finds again.
constexpr int32_t kMinOpacity = 10;
constexpr int32_t kMaxOpacity = 100;
constexpr int32_t kMaxOutline = 8;
constexpr int32_t kMaxOutlineColor = 0x00FFFFFF;
constexpr int32_t kMaxGap = 500;
// A length is 0 (the whole screen) or at least this: shorter lines are a dot.
constexpr int32_t kMinLength = 10;
constexpr int32_t kMaxLength = 10000;

// The values a number option may take, as the file and the options dialog
// both check them.
struct NumberRange {
  int32_t low = 0;
  int32_t high = 0;
  // 0 is taken beside the range, where it stands for "off".
  bool zeroToo = false;

  constexpr bool Holds(int32_t value) const { return (value >= low && value <= high) || (zeroToo && value == 0); }
};
constexpr NumberRange kOpacityRange{kMinOpacity, kMaxOpacity};
constexpr NumberRange kOutlineRange{0, kMaxOutline};
constexpr NumberRange kGapRange{0, kMaxGap};
constexpr NumberRange kLengthRange{kMinLength, kMaxLength, true};

// A gap as long as the lines or longer leaves nothing of them to show.
bool GapHidesTheLines(const LumekSettings& settings);

// The file's value for each key; `defaults` where a key is missing, holds
// no number, or holds one outside its key's range. A hotkey that is not an
// allowed chord reads as the default show/hide hotkey, or as no stay-put
// hotkey; so does a stay-put hotkey equal to the show/hide one.
LumekSettings ReadLumekSettings(const TCustomIniFile& file, const LumekSettings& defaults);

// Every key, changed or not, in the order the file has always had them.
void WriteLumekSettings(TCustomIniFile& file, const LumekSettings& settings);

}  // namespace lumek
