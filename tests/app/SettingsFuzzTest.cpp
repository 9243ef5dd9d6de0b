// Settings fuzz: generated LUMEK.ini files with random and hostile values for
// every key go through the real main form's read pass and its write pass.
// Nothing may fail, the widgets show exactly the options the form holds, and
// read, write and read again gives the first read: whatever a hostile file
// held, the file Lumek leaves behind means the same options.
//
// Wine: its parser trims blanks and tabs around keys and values, strips one
// matching pair of quotes ("0" and '0' read as 0, a lone quote stays), keeps
// a ";" inside a value, takes a lone CR as a line end, reads a UTF-16 file
// with a BOM, ignores everything after a NUL byte, and for a key given twice
// (or a section given twice) answers from the first one. Windows differs in
// some of these; the oracle does not care which.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/LumekSettings.h"
#include "app/Mainwindow1.h"
#include "app/SettingsFile.h"
#include "app/LineWindow.h"
#include "framework/IniFiles.h"
#include "framework/Menus.h"
#include "framework/Strings.h"
#include "tests/app/MainFormFixture.h"
#include "timers/HiTimer.h"

namespace lumek::test {
namespace {

const char* const kKeys[] = {"XVISIBLE", "YVISIBLE", "WARP",       "XYCOLOR", "XYBOLD",  "SOUND",
                             "SPEED",    "ALLSCREENS", "HOTKEY",  "STAYKEY", "OPACITY", "OUTLINE",
                             "OUTLINECOLOR", "GAP", "LENGTH", "AUTOHIDE"};

// Deterministic, so a failing case number names the same file on every run.
class Generator {
 public:
  explicit Generator(uint32_t seed) : state_(seed ? seed : 0x1234567u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  size_t Below(size_t bound) { return Next() % bound; }
  bool OneIn(size_t n) { return Below(n) == 0; }
  template <size_t N>
  const char* Pick(const char* const (&table)[N]) {
    return table[Below(N)];
  }

  // One value text: a hostile one, a meaningful one or random bytes.
  std::string Value() {
    static const char* const kHostile[] = {
        "", " ", "   ", "\"1\"", "'0'", "\"\"", "\"0x10\"", "99999999999999999999", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "$FFFFFFFF", "0xFFFFFFFF", "$100000000", "0x80000000", "0x7FFFFFFF",
        "$000000001", "-$10", "+0x1F", "x1F", "X1f", "0x", "0X", "$", "x", "+", "-", "+-1", "--1", " 42", "42 ",
        "\t42", "007", "1 2", "=", "==1", ";1", "1;c", "[", "[SET]", "]", "1\r", "\r", "\x82\xa0", "\x95\\",
        "true", "yes", "on", "0.5", "1e3", "$ 1", "0x-1", "- 1", "+0", "-0", "$0", "0x00FF00", "0x0000FF00",
        "0xFF000000", "$80000005", "-1", "-255",
    };
    static const char* const kMeaningful[] = {"0", "1", "2", "3", "4", "5", "7", "20", "60", "100", "180",
                                              "540", "255", "65280", "1000", "65535", "65536",
                                              "Ctrl+Shift+F2", "shift + ctrl + f8", "Win+Alt+7", "Shift+A", "F3"};
    switch (Below(6)) {
      case 0:
      case 1:
        return Pick(kHostile);
      case 2:
        return Pick(kMeaningful);
      case 3: {
        std::string digits = OneIn(2) ? "-" : "";
        for (size_t i = 0, n = 1 + Below(12); i < n; ++i) digits += static_cast<char>('0' + Below(10));
        return digits;
      }
      case 4: {
        // NUL bytes and other control bytes inside a value.
        std::string bytes;
        for (size_t i = 0, n = Below(6); i < n; ++i) bytes += static_cast<char>(Below(2) ? Below(32) : Below(256));
        return std::string(Pick(kMeaningful)) + bytes;
      }
      default:
        // Longer than the read buffer: the value comes back cut.
        return OneIn(2) ? std::string(1 + Below(3000), static_cast<char>('0' + Below(10)))
                        : "1" + std::string(2100, ' ');
    }
  }

  std::string LineEnd() {
    static const char* const kEnds[] = {"\r\n", "\r\n", "\n", "\r"};
    return Pick(kEnds);
  }

  // One key's line, with the layout variations the platform has to parse.
  std::string KeyLine(const std::string& key) {
    std::string name = key;
    if (OneIn(8)) {
      for (char& c : name) c = static_cast<char>(c | 0x20);
    }
    static const char* const kBefore[] = {"", "", "", " ", "\t"};
    static const char* const kAround[] = {"=", "=", "=", " = ", "= ", " =", "\t=\t"};
    return Pick(kBefore) + name + Pick(kAround) + Value();
  }

  std::string Junk() {
    static const char* const kJunk[] = {";XVISIBLE=0",   "#XYBOLD=3",   "[",       "[SET",       "[ SET ]",
                                        "[OTHER]",       "=1",          "SPEED",   "garbage line", "",
                                        "[set]",         "XYBOLD==2",   "\x1a",    "[SET]]",     "  [SET]"};
    return Pick(kJunk);
  }

  // A whole file: a header, the keys in random order, some missing, some
  // twice, junk lines and other sections around them.
  std::string IniText() {
    std::string text;
    if (OneIn(4)) text += "[OTHER]" + LineEnd() + "XYBOLD=4" + LineEnd();
    text += (OneIn(10) ? "[set]" : "[SET]") + LineEnd();
    std::vector<std::string> keys(std::begin(kKeys), std::end(kKeys));
    for (size_t i = keys.size(); i > 1; --i) std::swap(keys[i - 1], keys[Below(i)]);
    for (const std::string& key : keys) {
      if (OneIn(8)) continue;
      if (OneIn(6)) text += Junk() + LineEnd();
      text += KeyLine(key) + LineEnd();
      if (OneIn(10)) text += KeyLine(key) + LineEnd();
    }
    if (OneIn(4)) text += "[SET]" + LineEnd() + KeyLine(Pick(kKeys)) + LineEnd();
    if (OneIn(3)) text += "[TAIL]" + LineEnd() + KeyLine(Pick(kKeys));
    return text;
  }

 private:
  uint32_t state_;
};

std::string Utf16WithBom(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// Several MB of other sections and long lines before the keys.
std::string SeveralMegabytes(Generator& generator) {
  std::string text;
  text.reserve(5 << 20);
  for (int section = 0; text.size() < (4u << 20); ++section) {
    text += "[FILL" + std::to_string(section) + "]\r\n";
    for (int line = 0; line < 64; ++line) text += "K" + std::to_string(line) + "=" + std::string(1000, 'v') + "\r\n";
  }
  return text + generator.IniText();
}

// Every option in one line, for comparing two values and showing them.
std::string Described(const LumekSettings& settings) {
  return "x " + std::to_string(settings.xVisible) + " y " + std::to_string(settings.yVisible) + " warp " +
         std::to_string(settings.warp) + " colour " + std::to_string(settings.color) + " bold " +
         std::to_string(settings.thickness) + " sound " + std::to_string(settings.sound) + " speed " +
         std::to_string(settings.period) + " all " + std::to_string(settings.allScreens) + " hotkey " +
         WideToUtf8(HotkeyText(settings.hotkey)) + " stay " + WideToUtf8(HotkeyText(settings.stayKey)) +
         " opacity " + std::to_string(settings.opacity) + " outline " + std::to_string(settings.outline) + "/" +
         std::to_string(settings.outlineColor) + " gap " + std::to_string(settings.gap) + " length " +
         std::to_string(settings.length) + " autohide " + std::to_string(settings.autoHide);
}

// The widgets show the options the form holds, each exactly.
void CheckWidgetsShow(TMainForm1& form, const LumekSettings& held) {
  EXPECT_EQ(form.N21->Checked(), held.xVisible);
  EXPECT_EQ(XForm1->Visible(), held.xVisible);
  EXPECT_EQ(form.N22->Checked(), held.yVisible);
  EXPECT_EQ(YForm1->Visible(), held.yVisible);
  EXPECT_EQ(form.N19->Checked(), held.warp);
  EXPECT_EQ(form.Timer3->Enabled(), held.warp);
  EXPECT_EQ(XForm1->Color(), held.color);
  EXPECT_EQ(YForm1->Color(), held.color);
  EXPECT_EQ(XForm1->Width(), held.thickness + 2 * held.outline);
  EXPECT_EQ(YForm1->Height(), held.thickness + 2 * held.outline);
  const LineLook look{held.opacity, held.outline, held.outlineColor, held.gap > 0};
  EXPECT_EQ(XForm1->Look(), look);
  EXPECT_EQ(YForm1->Look(), look);
  EXPECT_EQ(form.N1->Checked(), held.sound);
  EXPECT_EQ(form.Timer2->Enabled(), held.sound);
  EXPECT_EQ(form.Timer1->Interval(), held.period);
  EXPECT_EQ(form.N24->Checked(), held.allScreens);
}

// What was written reads back to the options that were held: read, write and
// read again gives the first read. The bytes go to a path of their own, so
// the platform reads them from the disk, not from its cached copy of the file
// it just wrote.
void CheckWrittenFileReadsBack(const MainFormFixture& app, const std::string& written, const LumekSettings& held) {
  std::wstring copy = app.Directory() + L"readback.ini";
  HANDLE file = ::CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  ::WriteFile(file, written.data(), static_cast<DWORD>(written.size()), &count, nullptr);
  ::CloseHandle(file);
  const LumekSettings readBack = ReadSettingsFile(copy, LumekSettings{});
  ::DeleteFileW(copy.c_str());
  EXPECT_EQ(Described(readBack), Described(held)) << "written:\n" << written;
}

constexpr int kGeneratedFiles = 1000;

// Whole-file shapes mixed in among the generated ones, by case number.
std::string FileForCase(int number, Generator& generator, bool& writeFile) {
  writeFile = true;
  switch (number) {
    case 0:
      return "";
    case 1:
      return Utf16WithBom("[SET]\r\nXVISIBLE=0\r\nXYCOLOR=0x0000FF00\r\nXYBOLD=3\r\nSPEED=180\r\n");
    case 2:
      return Utf16WithBom(generator.IniText());
    case 3:
      return "\xEF\xBB\xBF" + generator.IniText();
    case 4:
      return std::string(4096, '\0');
    case 5:
      writeFile = false;
      return "";
    case 500:
      return SeveralMegabytes(generator);
    default:
      return generator.IniText();
  }
}

// The cases in parts of every kParts-th case, which ctest runs side by side.
constexpr int kParts = 2;
class SettingsFuzz : public ::testing::TestWithParam<int> {};

TEST_P(SettingsFuzz, GeneratedFilesReadToDefaultsOrValuesAndWriteBackTheSameOptions) {
  for (int number = GetParam(); number < kGeneratedFiles; number += kParts) {
    Generator generator(0x9E3779B9u * static_cast<uint32_t>(number + 1));
    bool writeFile = true;
    std::string bytes = FileForCase(number, generator, writeFile);
    SCOPED_TRACE("case " + std::to_string(number) + " (" + std::to_string(bytes.size()) + " bytes)");
    MainFormFixture app(WindowsOffTheDesktop());
    if (writeFile) app.WriteIni(bytes);
    try {
      TMainForm1& form = app.Construct();
      const LumekSettings held = form.Settings();
      CheckWidgetsShow(form, held);
      CheckWrittenFileReadsBack(app, app.Close(), held);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "raised: " << error.what();
    }
    if (HasFailure()) {
      std::string shown = bytes.size() > 600 ? bytes.substr(0, 600) + "..." : bytes;
      FAIL() << "file text (C escapes not applied): " << shown;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Part, SettingsFuzz, ::testing::Range(0, kParts));

}  // namespace
}  // namespace lumek::test
