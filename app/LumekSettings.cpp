/*
 * Turns the settings file's SET section into one LumekSettings value and back again. Reading
 * checks each number against its key's range and falls back to the caller's defaults one key at a
 * time, so one bad entry never spoils the others. Writing puts every field back under the same key
 * names that reading uses.
 */
#include "app/LumekSettings.h"

#include "framework/Strings.h"

namespace lumek {

namespace {

// Every key the program reads or writes lives in this one section.
constexpr char kSection[] = "SET";

// A key that is missing or holds no number already comes back as defaultValue. A number outside
// the range is replaced as well: SPEED=5 is below kMinPeriod 10, so defaults.period is kept.
int32_t ReadInRange(const TCustomIniFile& file, const char* key, NumberRange range, int32_t defaultValue) {
  const int32_t value = file.ReadInteger(kSection, key, defaultValue);
  return range.Holds(value) ? value : defaultValue;
}

HotkeyChord ReadHotkey(const TCustomIniFile& file, const char* key, const HotkeyChord& missing,
                       const HotkeyChord& unparsable) {
  // A missing key reads as the text of `missing`, so it goes through the same parse as a stored
  // chord.
  const std::string text = file.ReadString(kSection, key, WideToUtf8(HotkeyText(missing)));
  HotkeyChord chord;
  // Text that does not parse yields `unparsable`, not `missing`. A garbled HOTKEY therefore
  // becomes the default show/hide chord even when the caller's defaults hold another one.
  return ParseHotkey(Utf8ToWide(text), chord) ? chord : unparsable;
}

}  // namespace

// Length 0 means as long as the screen, so it never counts. A gap of 50 with a length of 40 hides
// the lines.
bool GapHidesTheLines(const LumekSettings& settings) { return settings.length > 0 && settings.gap >= settings.length; }

LumekSettings ReadLumekSettings(const TCustomIniFile& file, const LumekSettings& defaults) {
  LumekSettings read;
  read.xVisible = file.ReadBool(kSection, "XVISIBLE", defaults.xVisible);
  read.yVisible = file.ReadBool(kSection, "YVISIBLE", defaults.yVisible);
  read.warp = file.ReadBool(kSection, "WARP", defaults.warp);
  read.color = file.ReadInteger(kSection, "XYCOLOR", defaults.color);
  read.thickness = ReadInRange(file, "XYBOLD", {kMinThickness, kMaxThickness}, defaults.thickness);
  read.sound = file.ReadBool(kSection, "SOUND", defaults.sound);
  // The range ends at 65535, so the value fits int32_t and uint32_t alike, and both casts keep it
  // unchanged.
  read.period = static_cast<uint32_t>(
      ReadInRange(file, "SPEED", {kMinPeriod, kMaxPeriod}, static_cast<int32_t>(defaults.period)));
  read.allScreens = file.ReadBool(kSection, "ALLSCREENS", defaults.allScreens);
  read.hotkey = ReadHotkey(file, "HOTKEY", defaults.hotkey, kDefaultShowHideHotkey);
  read.stayKey = ReadHotkey(file, "STAYKEY", defaults.stayKey, HotkeyChord());
  // One chord cannot do two things.
  if (read.stayKey == read.hotkey) read.stayKey = HotkeyChord();
  read.opacity = ReadInRange(file, "OPACITY", kOpacityRange, defaults.opacity);
  read.outline = ReadInRange(file, "OUTLINE", kOutlineRange, defaults.outline);
  read.outlineColor = ReadInRange(file, "OUTLINECOLOR", {0, kMaxOutlineColor}, defaults.outlineColor);
  read.gap = ReadInRange(file, "GAP", kGapRange, defaults.gap);
  // LENGTH=0 passes because kLengthRange sets zeroToo, while LENGTH=5 falls back to the default.
  read.length = ReadInRange(file, "LENGTH", kLengthRange, defaults.length);
  // Read as a number that must be 0 or 1; any other number falls back to the default.
  read.autoHide = ReadInRange(file, "AUTOHIDE", {0, 1}, defaults.autoHide) != 0;
  return read;
}

// Writes every field whether or not it changed, in the same key order the reader uses.
void WriteLumekSettings(TCustomIniFile& file, const LumekSettings& settings) {
  file.WriteBool(kSection, "XVISIBLE", settings.xVisible);
  file.WriteBool(kSection, "YVISIBLE", settings.yVisible);
  file.WriteBool(kSection, "WARP", settings.warp);
  file.WriteInteger(kSection, "XYCOLOR", settings.color);
  file.WriteInteger(kSection, "XYBOLD", settings.thickness);
  file.WriteBool(kSection, "SOUND", settings.sound);
  file.WriteInteger(kSection, "SPEED", static_cast<int32_t>(settings.period));
  // After the older keys, so a copy of Lumek that predates it reads the file as before.
  file.WriteBool(kSection, "ALLSCREENS", settings.allScreens);
  file.WriteString(kSection, "HOTKEY", WideToUtf8(HotkeyText(settings.hotkey)));
  file.WriteString(kSection, "STAYKEY", WideToUtf8(HotkeyText(settings.stayKey)));
  file.WriteInteger(kSection, "OPACITY", settings.opacity);
  file.WriteInteger(kSection, "OUTLINE", settings.outline);
  file.WriteInteger(kSection, "OUTLINECOLOR", settings.outlineColor);
  file.WriteInteger(kSection, "GAP", settings.gap);
  file.WriteInteger(kSection, "LENGTH", settings.length);
  file.WriteBool(kSection, "AUTOHIDE", settings.autoHide);
}

}  // namespace lumek
