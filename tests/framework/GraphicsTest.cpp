/*
 * Checks which directory entry FindIconFileImage picks from an .ico file for a wanted width. The
 * file is built in memory, with a header, one 16-byte entry per width and a few filler bytes per
 * image, so only the directory's widths and offsets matter to the choice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Graphics.h"

namespace lumek::test {
namespace {

// An .ico file whose directory lists these widths (0 for 256), each image a few dummy bytes.
std::string IconFileOfWidths(const std::vector<int>& widths) {
  // Writes the value little-endian in the given number of bytes, the byte order of the .ico header
  // and entries.
  auto word = [](std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  std::string file;
  word(file, 0, 2);
  word(file, 1, 2);
  word(file, static_cast<uint32_t>(widths.size()), 2);
  const uint32_t kImageBytes = 4;
  // Images start after the 6-byte header and the 16-byte entries: with three widths the first
  // image sits at 6 + 48 = 54.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * widths.size());
  for (int width : widths) {
    // Width and height bytes; 256 % 256 gives 0, the stored form of 256.
    file += static_cast<char>(width % 256);
    file += static_cast<char>(width % 256);
    word(file, 0, 2);
    word(file, 1, 2);
    word(file, 32, 2);
    word(file, kImageBytes, 4);
    word(file, offset, 4);
    offset += kImageBytes;
  }
  return file + std::string(kImageBytes * widths.size(), 'x');
}

// Wanted 28 gets 32, the narrowest wider image; wanted 96 gets 64, the widest; wanted 8 gets 16,
// the narrowest wider.
TEST(IconFileImage, TheWantedWidthElseTheNarrowestWiderElseTheWidest) {
  const std::vector<int> trayWidths = {16, 20, 24, 32, 40, 48, 64};
  struct Row {
    const char* name;
    std::vector<int> widths;
    int wanted;
    int chosen;
  } rows[] = {
      {"100 %", trayWidths, 16, 16},
      {"125 %", trayWidths, 20, 20},
      {"175 %: shrunk from the next wider", trayWidths, 28, 32},
      {"beyond the widest: the widest", trayWidths, 96, 64},
      {"below the narrowest: the narrowest", trayWidths, 8, 16},
      {"out of order: the narrowest wider", {64, 16, 48, 32}, 20, 32},
      {"out of order, none wider: the widest", {32, 16, 48}, 60, 48},
      {"256 is stored as 0", {16, 256}, 200, 256},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto image = FindIconFileImage(IconFileOfWidths(row.widths), row.wanted);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, row.chosen);
  }
}

}  // namespace
}  // namespace lumek::test
