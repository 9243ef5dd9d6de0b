/*
 * Maps the tray menu's thickness and speed items to the values they stand for, and gives every
 * item its English caption. Each table pairs a pointer to one of TMainForm1's item members with a
 * value, so the same table serves both directions: ValueOf looks an item up by comparing the
 * form's members, and MarkChoice finds the item for a value and checks it alone. ShowEnglishFace
 * walks a separate caption table the same way.
 */
#include "app/MenuFace.h"

#include <algorithm>
#include <iterator>

#include "app/Mainwindow1.h"
#include "framework/Menus.h"

namespace lumek {

namespace {

// A menu item and the value it stands for.
template <typename Value>
struct MenuChoice {
  // A pointer to a member rather than to an item, so the tables can be constexpr and are read
  // against whichever form is passed.
  TMenuItem* TMainForm1::*item;
  Value value;
};
// One table each, for the file's reader and the menu's handlers alike.
constexpr MenuChoice<int32_t> kThicknessChoices[] = {
    {&TMainForm1::N5, 1}, {&TMainForm1::N6, 2}, {&TMainForm1::N11, 3}, {&TMainForm1::N12, 4}};
constexpr MenuChoice<uint32_t> kSpeedChoices[] = {
    {&TMainForm1::N14, 20}, {&TMainForm1::N15, 60}, {&TMainForm1::N16, 180}, {&TMainForm1::N17, 540}};

// The value `item` stands for; every item of the table stands for one.
template <typename Value, size_t N>
Value ValueOf(const MenuChoice<Value> (&choices)[N], const TMainForm1& form, const TMenuItem* item) {
  // The search stops one short of the end, so an item found in no row gets the last row's value:
  // an unknown item in the speed table reads as 540.
  size_t i = 0;
  while (i + 1 < N && form.*choices[i].item != item) ++i;
  return choices[i].value;
}

template <typename Value, size_t N>
void MarkChoice(const MenuChoice<Value> (&choices)[N], TMainForm1& form, Value value) {
  // With two rows of equal value, find_if takes the first, which is checked while every other row,
  // the twin included, is unchecked.
  const auto stands = [value](const MenuChoice<Value>& choice) { return choice.value == value; };
  const MenuChoice<Value>* chosen = std::find_if(std::begin(choices), std::end(choices), stands);
  if (chosen == std::end(choices)) return;
  (form.*chosen->item)->SetChecked(true);
  // The chosen item is checked before the others are cleared.
  for (const MenuChoice<Value>& choice : choices) {
    if (&choice != chosen) (form.*choice.item)->SetChecked(false);
  }
}

struct EnglishCaption {
  TMenuItem* TMainForm1::*item;
  const wchar_t* caption;
};
constexpr EnglishCaption kEnglishCaptions[] = {
    {&TMainForm1::Close1, L"&Close"},
    {&TMainForm1::N20, L"Cursor &Display"},
    {&TMainForm1::N21, L"&Vertical Line"},
    {&TMainForm1::N22, L"&Horizontal Line"},
    {&TMainForm1::N24, L"Span &All Screens"},
    {&TMainForm1::N19, L"&Wrap at Screen Edges"},
    {&TMainForm1::N2, L"Line C&olour..."},
    {&TMainForm1::N25, L"O&ptions..."},
    {&TMainForm1::N4, L"Line &Thickness"},
    {&TMainForm1::N5, L"&Extra Fine (1 px)"},
    {&TMainForm1::N6, L"&Fine (2 px)"},
    {&TMainForm1::N11, L"&Bold (3 px)"},
    {&TMainForm1::N12, L"E&xtra Bold (4 px)"},
    {&TMainForm1::N13, L"Tracking &Speed"},
    {&TMainForm1::N14, L"&Fast (20 ms)"},
    {&TMainForm1::N15, L"F&airly Fast (60 ms)"},
    {&TMainForm1::N16, L"Fairly S&low (180 ms)"},
    {&TMainForm1::N17, L"Sl&ow (540 ms)"},
    {&TMainForm1::N1, L"&Heartbeat"},
    {&TMainForm1::N8, L"User's &Guide"},
    {&TMainForm1::N9, L"&Information..."},
    {&TMainForm1::X1, L"E&xit"},
};

}  // namespace

int32_t ThicknessOf(const TMainForm1& form, const TMenuItem* item) { return ValueOf(kThicknessChoices, form, item); }
uint32_t PeriodOf(const TMainForm1& form, const TMenuItem* item) { return ValueOf(kSpeedChoices, form, item); }
void MarkThickness(TMainForm1& form, int32_t thickness) { MarkChoice(kThicknessChoices, form, thickness); }
void MarkPeriod(TMainForm1& form, uint32_t period) { MarkChoice(kSpeedChoices, form, period); }

void ShowEnglishFace(TMainForm1& form) {
  for (const EnglishCaption& entry : kEnglishCaptions) {
    // A member that holds no item is skipped, not captioned.
    if (TMenuItem* item = form.*entry.item) item->SetCaption(entry.caption);
  }
}

}  // namespace lumek
