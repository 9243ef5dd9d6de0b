#include "framework/DialogLayout.h"

namespace lumek {

namespace {

// The spacing of the platform's own dialogs, in dialog units.
constexpr int kMargin = 7;        // dialog edge to its content
constexpr int kGroupTop = 12;     // group box's top edge to its first row, below the title
constexpr int kGroupInset = 7;    // group box's other edges to its rows
constexpr int kRowHeight = 14;    // a field's or a button's height
constexpr int kRowGap = 4;        // between rows, and between the cells of a row
constexpr int kButtonWidth = 50;  // OK and Cancel

int CellHeight(CellKind kind) {
  switch (kind) {
    case CellKind::Text:
      return 8;
    case CellKind::CheckBox:
      return 10;
    case CellKind::Field:
    case CellKind::Button:
      break;
  }
  return kRowHeight;
}

}  // namespace

DialogLayout LayOutDialog(const std::vector<LayoutGroup>& groups, int width) {
  DialogLayout layout;
  const int groupRight = width - kMargin;
  int top = kMargin;
  for (const LayoutGroup& group : groups) {
    const size_t boxIndex = layout.controls.size();
    layout.controls.push_back({group.id, RECT{kMargin, top, groupRight, 0}});
    int rowTop = top + kGroupTop;
    for (const LayoutRow& row : group.rows) {
      int left = kMargin + kGroupInset;
      const int rowRight = groupRight - kGroupInset;
      for (const LayoutCell& cell : row) {
        int right = cell.width > 0 ? left + cell.width : rowRight;
        int cellTop = rowTop + (kRowHeight - CellHeight(cell.kind)) / 2;
        layout.controls.push_back({cell.id, RECT{left, cellTop, right, cellTop + CellHeight(cell.kind)}});
        left = right + kRowGap;
      }
      rowTop += kRowHeight + kRowGap;
    }
    // The last row's gap becomes part of the inset below it.
    int bottom = rowTop - (group.rows.empty() ? 0 : kRowGap) + kGroupInset;
    layout.controls[boxIndex].bounds.bottom = bottom;
    top = bottom + kMargin;
  }
  const int buttonTop = top;
  const int cancelLeft = width - kMargin - kButtonWidth;
  const int okLeft = cancelLeft - kRowGap - kButtonWidth;
  layout.controls.push_back({IDOK, RECT{okLeft, buttonTop, okLeft + kButtonWidth, buttonTop + kRowHeight}});
  layout.controls.push_back({IDCANCEL, RECT{cancelLeft, buttonTop, cancelLeft + kButtonWidth, buttonTop + kRowHeight}});
  layout.client = SIZE{width, buttonTop + kRowHeight + kMargin};
  return layout;
}

std::vector<std::pair<int, unsigned>> LayoutTexts(const std::vector<LayoutGroup>& groups) {
  std::vector<std::pair<int, unsigned>> texts;
  for (const LayoutGroup& group : groups) {
    if (group.title) texts.emplace_back(group.id, group.title);
    for (const LayoutRow& row : group.rows) {
      for (const LayoutCell& cell : row) {
        if (cell.text) texts.emplace_back(cell.id, cell.text);
      }
    }
  }
  return texts;
}

}  // namespace lumek
