#pragma once
// A dialog's controls placed from a table instead of fixed coordinates: one
// group box per topic, stacked top to bottom, each holding rows of cells laid
// left to right, and OK and Cancel at the bottom right. Everything is in
// dialog units, which the platform turns into pixels from the dialog's font,
// so the dialog grows with the monitor's DPI. A topic is added as one more
// group: its controls in the template and one entry in its dialog's table.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace lumek {

// How a control sits in its row: a text line and a check box on the row's
// middle, a field and a button over its whole height.
enum class CellKind : uint8_t { Text, CheckBox, Field, Button };

struct LayoutCell {
  int id = 0;  // the control in the template
  CellKind kind = CellKind::Text;
  int width = 0;      // dialog units; 0 takes what is left of the row
  unsigned text = 0;  // the string-table entry shown in it; 0 when the dialog fills it in
};

using LayoutRow = std::vector<LayoutCell>;

struct LayoutGroup {
  int id = 0;  // its group box
  unsigned title = 0;
  std::vector<LayoutRow> rows;
};

struct PlacedControl {
  int id = 0;
  RECT bounds{};  // dialog units, in the dialog's client area
};

struct DialogLayout {
  std::vector<PlacedControl> controls;  // group boxes, cells, then OK and Cancel
  SIZE client{};                        // dialog units
};

// Where every control of the table goes in a client area `width` dialog units wide.
DialogLayout LayOutDialog(const std::vector<LayoutGroup>& groups, int width);

// The texts the table gives its controls: (control, string-table entry), group titles included.
std::vector<std::pair<int, unsigned>> LayoutTexts(const std::vector<LayoutGroup>& groups);

}  // namespace lumek
