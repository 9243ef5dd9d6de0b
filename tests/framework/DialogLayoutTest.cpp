// The table-driven dialog layout: groups stacked without overlap, cells inside
// their group box, a width-0 cell reaching the row's end, OK and Cancel last.
#include <gtest/gtest.h>

#include <map>

#include "framework/DialogLayout.h"

namespace lumek {
namespace {

// The test is strict on all four sides: a cell that touches its group box's edge counts as
// outside.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left > outer.left && inner.right < outer.right && inner.top > outer.top && inner.bottom < outer.bottom;
}

TEST(DialogLayout, GroupsStackAndHoldTheirRows) {
  // Each cell reads as id, kind, width and text; the first group holds text 11, field 12 and a
  // width-0 text 13 in one row and a width-0 check box 14 in a second; cells with text 0 have no
  // text.
  const std::vector<LayoutGroup> groups = {
      {10, 1, {{{11, CellKind::Text, 40, 2}, {12, CellKind::Field, 60, 0}, {13, CellKind::Text, 0, 0}},
               {{14, CellKind::CheckBox, 0, 3}}}},
      {20, 4, {{{21, CellKind::Button, 50, 0}}}},
  };
  DialogLayout layout = LayOutDialog(groups, 200);
  std::map<int, RECT> at;
  for (const PlacedControl& control : layout.controls) at[control.id] = control.bounds;
  // Nine controls: two group boxes, five cells, OK and Cancel.
  ASSERT_EQ(at.size(), 9u);
  for (int cell : {11, 12, 13, 14}) EXPECT_TRUE(Inside(at[cell], at[10])) << cell;
  EXPECT_TRUE(Inside(at[21], at[20]));
  EXPECT_LT(at[11].right, at[12].left);
  EXPECT_LT(at[12].right, at[13].left);
  EXPECT_GT(at[14].top, at[12].bottom) << "rows go down";
  EXPECT_EQ(at[13].right, at[14].right) << "a width-0 cell takes the rest of its row";
  EXPECT_EQ((at[11].top + at[11].bottom) / 2, (at[12].top + at[12].bottom) / 2) << "text on the field's middle";
  EXPECT_GT(at[20].top, at[10].bottom);
  EXPECT_GT(at[IDOK].top, at[20].bottom);
  EXPECT_LT(at[IDOK].right, at[IDCANCEL].left);
  EXPECT_EQ(at[IDCANCEL].right, at[20].right) << "the buttons end where the groups do";
  // The space below Cancel equals the first group's left offset, so the bottom margin matches the
  // side margin.
  EXPECT_EQ(layout.client.cy - at[IDCANCEL].bottom, at[10].left) << "the bottom margin is the side one";
  const std::vector<std::pair<int, unsigned>> texts = {{10, 1}, {11, 2}, {14, 3}, {20, 4}};
  // Only ids whose text is nonzero are listed, in layout order, which is why 12, 13 and 21 are
  // absent.
  EXPECT_EQ(LayoutTexts(groups), texts);
}

}  // namespace
}  // namespace lumek
