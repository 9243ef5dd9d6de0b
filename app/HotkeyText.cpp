/*
 * Converts between the text spelling of a hotkey and its modifier flags plus virtual key.
 * ParseHotkey folds the text to upper case without blanks, splits it on '+', and reads each part
 * as a modifier or as the one key. HotkeyText writes the modifiers in kModifiers order, followed
 * by the key. Both pass through HotkeyAllowed, so a chord goes either way only when KeyName can
 * spell its key and it has Ctrl, Alt or Win.
 */
#include "app/HotkeyText.h"

namespace lumek {

namespace {

struct ModifierName {
  UINT flag;
  const wchar_t* name;
};

// The canonical order of writing.
constexpr ModifierName kModifiers[] = {
    {MOD_CONTROL, L"Ctrl"}, {MOD_ALT, L"Alt"}, {MOD_SHIFT, L"Shift"}, {MOD_WIN, L"Win"}};
constexpr UINT kAllModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN;
// Shift alone still types: a chord needs one of these.
constexpr UINT kCommandModifiers = MOD_CONTROL | MOD_ALT | MOD_WIN;
constexpr UINT kFunctionKeys = 24;

// Only ASCII letters fold; any other character is compared as it is.
wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

std::wstring UpperWithoutSpaces(const std::wstring& text) {
  std::wstring folded;
  for (wchar_t c : text) {
    if (c != L' ' && c != L'\t') folded += AsciiUpper(c);
  }
  return folded;
}

// Matches only the whole name: for "CTRLX" against "Ctrl" the loop passes, but the final length
// check fails.
bool SameAsciiUpper(const std::wstring& folded, const wchar_t* name) {
  size_t i = 0;
  for (; name[i]; ++i) {
    if (i >= folded.size() || folded[i] != AsciiUpper(name[i])) return false;
  }
  return i == folded.size();
}

// The virtual key a folded key name stands for; 0 for a name outside the set.
UINT KeyFromName(const std::wstring& name) {
  if (name.size() == 1 && ((name[0] >= L'A' && name[0] <= L'Z') || (name[0] >= L'0' && name[0] <= L'9'))) {
    return name[0];
  }
  if (name.size() < 2 || name.size() > 3 || name[0] != L'F') return 0;
  UINT number = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] < L'0' || name[i] > L'9') return 0;
    number = number * 10 + (name[i] - L'0');
  }
  // "F01" is not a spelling anyone writes.
  if (name[1] == L'0' || number < 1 || number > kFunctionKeys) return 0;
  // For "F12" the loop gives 12 and the result is VK_F1 + 11; "F25", "F0" and "F05" were refused
  // above.
  return VK_F1 + number - 1;
}

std::wstring KeyName(UINT virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return std::wstring(1, static_cast<wchar_t>(virtualKey));
  }
  if (virtualKey >= VK_F1 && virtualKey < VK_F1 + kFunctionKeys) return L"F" + std::to_wstring(virtualKey - VK_F1 + 1);
  return std::wstring();
}

}  // namespace

bool HotkeyChord::operator==(const HotkeyChord& other) const {
  return modifiers == other.modifiers && virtualKey == other.virtualKey;
}

bool HotkeyAllowed(const HotkeyChord& chord) {
  return !KeyName(chord.virtualKey).empty() && (chord.modifiers & ~kAllModifiers) == 0 &&
         (chord.modifiers & kCommandModifiers) != 0;
}

bool ParseHotkey(const std::wstring& text, HotkeyChord& chord) {
  const std::wstring folded = UpperWithoutSpaces(text);
  if (folded.empty()) {
    chord = HotkeyChord();
    return true;
  }
  HotkeyChord read;
  size_t start = 0;
  for (;;) {
    // A trailing or doubled '+' gives an empty part, which KeyFromName refuses, so "Ctrl++A"
    // fails.
    const size_t plus = folded.find(L'+', start);
    const std::wstring part = folded.substr(start, plus == std::wstring::npos ? std::wstring::npos : plus - start);
    UINT modifier = 0;
    for (const ModifierName& entry : kModifiers) {
      if (SameAsciiUpper(part, entry.name)) modifier = entry.flag;
    }
    if (modifier) {
      // A modifier named twice is a typo, not a chord.
      if (read.modifiers & modifier) return false;
      read.modifiers |= modifier;
    } else {
      const UINT key = KeyFromName(part);
      // A second key, as in "Ctrl+A+B", fails because virtualKey is already set.
      if (!key || read.virtualKey) return false;
      read.virtualKey = key;
    }
    if (plus == std::wstring::npos) break;
    start = plus + 1;
  }
  // "A" alone and "Shift+A" are turned away here, after every part has been read.
  if (!HotkeyAllowed(read)) return false;
  chord = read;
  return true;
}

std::wstring HotkeyText(const HotkeyChord& chord) {
  if (!HotkeyAllowed(chord)) return std::wstring();
  std::wstring text;
  for (const ModifierName& entry : kModifiers) {
    if (chord.modifiers & entry.flag) text += std::wstring(entry.name) + L"+";
  }
  return text + KeyName(chord.virtualKey);
}

}  // namespace lumek
