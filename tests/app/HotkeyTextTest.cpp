// The hotkeys' spelling in the settings file: read leniently, written one way.
#include <gtest/gtest.h>

#include "app/HotkeyText.h"

namespace lumek {
namespace {

// Each row gives a text, whether ParseHotkey accepts it, the chord it should yield, and how
// HotkeyText writes that chord back: modifiers as Ctrl, Alt, Shift, Win, then the key, whatever
// order, case or spacing was read. Blank text is accepted as the empty chord, written as "".
TEST(HotkeyText, ReadsChordsAndWritesThemCanonically) {
  struct Row {
    const char* name;
    const wchar_t* text;
    bool parses;
    HotkeyChord chord;
    const wchar_t* written;
  } rows[] = {
      {"valid", L"Ctrl+Shift+F8", true, {MOD_CONTROL | MOD_SHIFT, VK_F8}, L"Ctrl+Shift+F8"},
      {"every modifier", L"Win+Shift+Alt+Ctrl+Z", true, {MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, 'Z'},
       L"Ctrl+Alt+Shift+Win+Z"},
      {"any order", L"Shift+F8+Ctrl", true, {MOD_CONTROL | MOD_SHIFT, VK_F8}, L"Ctrl+Shift+F8"},
      {"lower case", L"ctrl+alt+f12", true, {MOD_CONTROL | MOD_ALT, VK_F12}, L"Ctrl+Alt+F12"},
      {"spaces", L"  Win + Shift +\t7 ", true, {MOD_SHIFT | MOD_WIN, '7'}, L"Shift+Win+7"},
      {"the last function key", L"Alt+F24", true, {MOD_ALT, VK_F24}, L"Alt+F24"},
      {"empty", L"", true, {}, L""},
      {"only spaces", L"   ", true, {}, L""},
      {"bare letter", L"A", false, {}, L""},
      {"Shift only", L"Shift+A", false, {}, L""},
      {"a modifier without a key", L"Ctrl+Alt", false, {}, L""},
      {"unknown key", L"Ctrl+Home", false, {}, L""},
      {"past the last function key", L"Ctrl+F25", false, {}, L""},
      {"F0", L"Ctrl+F0", false, {}, L""},
      {"a leading zero", L"Ctrl+F08", false, {}, L""},
      {"two keys", L"Ctrl+A+B", false, {}, L""},
      {"a modifier twice", L"Ctrl+Ctrl+A", false, {}, L""},
      {"a trailing plus", L"Ctrl+A+", false, {}, L""},
      {"a letter outside ASCII", L"Ctrl+\uFF21", false, {}, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // What a refused text leaves is the caller's chord as it was.
    HotkeyChord chord{MOD_WIN, 'Q'};
    EXPECT_EQ(ParseHotkey(row.text, chord), row.parses);
    // A refused row must still hold the seed {MOD_WIN, 'Q'}, so comparing against the seed shows
    // nothing was partly written.
    const HotkeyChord expected = row.parses ? row.chord : HotkeyChord{MOD_WIN, 'Q'};
    EXPECT_EQ(chord.modifiers, expected.modifiers);
    EXPECT_EQ(chord.virtualKey, expected.virtualKey);
    // Writing back is checked only for accepted rows, since a refused one still holds the seed
    // rather than anything from its text.
    if (row.parses) {
      EXPECT_EQ(HotkeyText(chord), row.written);
    }
  }
}

// HotkeyAllowed rejects each of these chords, and HotkeyText then writes an empty string rather
// than a partial spelling, as for Shift as the only modifier or MOD_NOREPEAT beside Ctrl.
TEST(HotkeyText, ChordsThatCannotBeWrittenGiveNoText) {
  struct Row {
    const char* name;
    HotkeyChord chord;
  } rows[] = {
      {"none", {}},
      {"no command modifier", {MOD_SHIFT, 'A'}},
      {"a key outside the set", {MOD_CONTROL, VK_HOME}},
      {"a flag that is no modifier", {MOD_CONTROL | MOD_NOREPEAT, 'A'}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(HotkeyAllowed(row.chord));
    EXPECT_EQ(HotkeyText(row.chord), L"");
  }
}

}  // namespace
}  // namespace lumek
