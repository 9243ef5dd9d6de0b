// The settings value's reader and writer, each case run against a file held
// in memory and against a real file through the platform's profile functions.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/LumekSettings.h"
#include "framework/IniFiles.h"
#include "framework/Strings.h"
#include "tests/support/Files.h"

namespace lumek::test {
namespace {

// Keys and values in memory, each section's keys in the order first written.
class MemoryIniFile : public TCustomIniFile {
 public:
  // The name given to the base; the round-trip test traces each file by its FileName(), so
  // failures in this file read as "memory".
  MemoryIniFile() : TCustomIniFile(L"memory") {}

  // The default comes back only for a key never written; a key written with an empty value returns
  // the empty string.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override {
    // Section and key must match exactly, case included.
    auto found = values_.find({section, key});
    return found != values_.end() ? found->second : defaultValue;
  }
  // A rewritten key keeps the place of its first write and only changes its value, so writing all
  // settings twice still yields one line per key.
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
    // The position is recorded before the value is stored, because after the assignment below the
    // key would always be found.
    if (values_.find({section, key}) == values_.end()) order_.emplace_back(section, key);
    values_[{section, key}] = value;
  }

  // The file the writes make, in the platform's layout.
  std::string Text() const {
    std::string text;
    std::string section;
    for (const auto& [keySection, key] : order_) {
      // The assignment inside the expression moves `section` on, so the next key of the same
      // section adds no header. Since `section` starts empty, a key in a section named "" would
      // get no header at all.
      if (keySection != section) text += "[" + (section = keySection) + "]\r\n";
      text += key + "=" + values_.at({keySection, key}) + "\r\n";
    }
    return text;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
  // Write order, one entry per distinct section and key; `values_` alone would give the keys
  // sorted.
  std::vector<std::pair<std::string, std::string>> order_;
};

// A real settings file in the temp folder, removed at the end.
class RealFile {
 public:
  // The process id and the counter keep the files of successive objects, and of test processes
  // running at once, from sharing a path.
  explicit RealFile(const std::string& bytes) {
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    static unsigned serial = 0;
    path_ = std::wstring(folder) + L"settings-value." + std::to_wstring(::GetCurrentProcessId()) + L"." +
            std::to_wstring(++serial) + L".ini";
    // A failed write marks the test failed but goes on, so the read that follows shows what an
    // absent file gives.
    EXPECT_TRUE(WriteFileBytes(path_, bytes));
  }
  // Destroyed at scope end, so a TIniFile on this path must be declared after it to be gone first.
  ~RealFile() { ::DeleteFileW(path_.c_str()); }
  const std::wstring& Path() const { return path_; }
  // The raw bytes, CRLF line ends included, so comparisons cover the file's exact layout.
  std::string Bytes() const { return FileBytes(path_); }

 private:
  std::wstring path_;
};

// Reads one key's text through both kinds of file; both must agree.
LumekSettings ReadOneKey(const char* key, const std::string& text) {
  MemoryIniFile memory;
  memory.WriteString("SET", key, text);
  const LumekSettings fromMemory = ReadLumekSettings(memory, LumekSettings());
  // The same single line the memory file holds, in the layout Text() would give.
  RealFile real(std::string("[SET]\r\n") + key + "=" + text + "\r\n");
  TIniFile ini(real.Path());
  const LumekSettings fromFile = ReadLumekSettings(ini, LumekSettings());
  EXPECT_EQ(fromMemory.thickness, fromFile.thickness);
  EXPECT_EQ(fromMemory.period, fromFile.period);
  return fromFile;
}

// XYBOLD is kept only from 1 to 50, with a default of 1, and SPEED only from 10 to 65535, with a
// default of 20; "0x20" reads as 32, so a hex prefix is accepted.
TEST(LumekSettingsRanges, ThicknessAndPeriodOutsideTheirRangesReadAsTheDefaults) {
  struct Row {
    const char* key;
    const char* text;
    // Wide enough for thickness and for period cast from its unsigned type, so one column serves
    // both keys.
    int64_t read;
  } rows[] = {
      {"XYBOLD", "7", 7},          {"XYBOLD", "1", 1},          {"XYBOLD", "50", 50},
      {"XYBOLD", "0", 1},          {"XYBOLD", "51", 1},         {"XYBOLD", "-3", 1},
      {"XYBOLD", "1000", 1},       {"XYBOLD", "99999", 1},      {"XYBOLD", "0x20", 32},
      {"XYBOLD", "-2147483648", 1}, {"XYBOLD", "wide", 1},      {"XYBOLD", "", 1},
      {"SPEED", "100", 100},       {"SPEED", "10", 10},         {"SPEED", "65535", 65535},
      {"SPEED", "540", 540},       {"SPEED", "9", 20},          {"SPEED", "65536", 20},
      {"SPEED", "0", 20},          {"SPEED", "-5", 20},         {"SPEED", "$FFFFFFFF", 20},
      {"SPEED", "fast", 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + "=" + row.text);
    const LumekSettings read = ReadOneKey(row.key, row.text);
    const bool thickness = std::string(row.key) == "XYBOLD";
    EXPECT_EQ(thickness ? read.thickness : static_cast<int64_t>(read.period), row.read);
    // Thickness defaults to 1 and period to 20; each row writes only one key.
    EXPECT_EQ(thickness ? static_cast<int64_t>(read.period) : read.thickness, thickness ? 20 : 1)
        << "the other key keeps its default";
  }
}

// The defaults are those passed in, not LumekSettings(): XYBOLD 0 is out of range and falls back
// to 3, not 1; SPEED 3 falls back to 180; XYCOLOR "0x0000FF" reads as 255.
TEST(LumekSettingsRanges, MissingOrNonNumericKeysTakeTheDefaultsGivenAndNumbersTheirValue) {
  LumekSettings given;
  given.xVisible = false;
  given.warp = true;
  given.color = 65280;
  given.thickness = 3;
  given.period = 180;
  given.allScreens = true;
  MemoryIniFile memory;
  memory.WriteString("SET", "XYBOLD", "0");
  memory.WriteString("SET", "SPEED", "3");
  memory.WriteString("SET", "SOUND", "0");
  memory.WriteString("SET", "YVISIBLE", "yes");
  memory.WriteString("SET", "XYCOLOR", "0x0000FF");
  memory.WriteString("OTHER", "XVISIBLE", "1");
  const LumekSettings read = ReadLumekSettings(memory, given);
  EXPECT_FALSE(read.xVisible) << "a key of another section is not Lumek's";
  EXPECT_TRUE(read.yVisible) << "a non-number keeps the default";
  EXPECT_TRUE(read.warp);
  EXPECT_EQ(read.color, 255);
  EXPECT_EQ(read.thickness, 3) << "outside the range: the default given";
  EXPECT_FALSE(read.sound);
  EXPECT_EQ(read.period, 180u);
  EXPECT_TRUE(read.allScreens);
}

// Each case goes through a real file only. A missing key gives the default show/hide chord, while
// an empty value gives no hotkey.
TEST(LumekSettingsHotkeys, HotkeysReadAsAllowedChordsAndFallBackWhereTheyCannot) {
  const HotkeyChord f8{MOD_CONTROL | MOD_SHIFT, VK_F8}, none{};
  struct Row {
    const char* name;
    const char* hotkey;  // null: the key is missing
    const char* stayKey;
    HotkeyChord readHotkey, readStayKey;
  } rows[] = {
      {"both missing: the defaults", nullptr, nullptr, kDefaultShowHideHotkey, none},
      {"valid, any order and case", "shift + ctrl + f8", "Win+Alt+P", f8, {MOD_ALT | MOD_WIN, 'P'}},
      {"an empty value: no hotkey", "", "", none, none},
      {"an unparsable show/hide hotkey reads as the default", "Ctrl+Home", nullptr, kDefaultShowHideHotkey, none},
      {"a bare letter reads as the default", "A", nullptr, kDefaultShowHideHotkey, none},
      {"an unparsable stay-put hotkey reads as none", "Ctrl+Shift+F8", "Shift+S", f8, none},
      {"a stay-put hotkey equal to the show/hide one reads as none", "Ctrl+Shift+F8", "Shift+Ctrl+F8", f8, none},
      {"equal to the default show/hide hotkey", nullptr, "Ctrl+Shift+F2", kDefaultShowHideHotkey, none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only the keys a row names are written, so a null row leaves the key absent and "" writes
    // "KEY=" with an empty value.
    std::string text = "[SET]\r\n";
    if (row.hotkey) text += std::string("HOTKEY=") + row.hotkey + "\r\n";
    if (row.stayKey) text += std::string("STAYKEY=") + row.stayKey + "\r\n";
    RealFile real(text);
    TIniFile ini(real.Path());
    const LumekSettings read = ReadLumekSettings(ini, LumekSettings());
    // The message prints the chord actually read, in the settings' own text form.
    EXPECT_TRUE(read.hotkey == row.readHotkey) << WideToUtf8(HotkeyText(read.hotkey));
    EXPECT_TRUE(read.stayKey == row.readStayKey) << WideToUtf8(HotkeyText(read.stayKey));
  }
}

// A default LumekSettings writes the header, then one line per key in this fixed order.
TEST(LumekSettingsFile, TheWriterMakesTheElevenLinesInBothFilesAndReadsBackTheSameValue) {
  LumekSettings first;
  MemoryIniFile memory;
  WriteLumekSettings(memory, first);
  // An empty stay-put chord is written as an empty value; the default show/hide hotkey is
  // Ctrl+Shift+F2.
  const std::string elevenLines =
      "[SET]\r\nXVISIBLE=1\r\nYVISIBLE=1\r\nWARP=0\r\nXYCOLOR=255\r\nXYBOLD=1\r\n"
      "SOUND=1\r\nSPEED=20\r\nALLSCREENS=0\r\nHOTKEY=Ctrl+Shift+F2\r\nSTAYKEY=\r\n"
      "OPACITY=100\r\nOUTLINE=0\r\nOUTLINECOLOR=0\r\nGAP=0\r\nLENGTH=0\r\nAUTOHIDE=0\r\n";
  EXPECT_EQ(memory.Text(), elevenLines);
  {
    // Starts from an existing empty file; the inner scope ends the TIniFile before the bytes are
    // read.
    RealFile real("");
    {
      TIniFile ini(real.Path());
      WriteLumekSettings(ini, first);
    }
    // The platform's file comes out byte for byte like the memory file: same order, headers and
    // CRLF.
    EXPECT_EQ(real.Bytes(), elevenLines);
  }

  // Edge values: a negative colour, thickness and period at the top of their ranges, an empty
  // show/hide chord and a Win stay-put chord.
  LumekSettings changed;
  changed.xVisible = false;
  changed.yVisible = false;
  changed.warp = true;
  changed.color = -2;
  changed.thickness = 50;
  changed.sound = false;
  changed.period = 65535;
  changed.allScreens = true;
  changed.hotkey = HotkeyChord();
  changed.stayKey = HotkeyChord{MOD_WIN | MOD_SHIFT, '0'};
  // The changed values are written over the default lines of both files, so the keys are replaced
  // in place.
  RealFile real(elevenLines);
  TIniFile ini(real.Path());
  WriteLumekSettings(ini, changed);
  WriteLumekSettings(memory, changed);
  const TCustomIniFile* files[] = {&ini, &memory};
  for (const TCustomIniFile* file : files) {
    SCOPED_TRACE(WideToUtf8(file->FileName()));
    // Reading with `first` as defaults means a key the writer skipped would come back as first's
    // value and fail wherever changed differs.
    const LumekSettings read = ReadLumekSettings(*file, first);
    EXPECT_EQ(read.xVisible, changed.xVisible);
    EXPECT_EQ(read.yVisible, changed.yVisible);
    EXPECT_EQ(read.warp, changed.warp);
    EXPECT_EQ(read.color, changed.color);
    EXPECT_EQ(read.thickness, changed.thickness);
    EXPECT_EQ(read.sound, changed.sound);
    EXPECT_EQ(read.period, changed.period);
    EXPECT_EQ(read.allScreens, changed.allScreens);
    // Written as an empty value, which the reader takes as none rather than the default chord.
    EXPECT_TRUE(read.hotkey == changed.hotkey) << "no show/hide hotkey stays none";
    EXPECT_TRUE(read.stayKey == changed.stayKey);
  }
}

}  // namespace
}  // namespace lumek::test
