#pragma once
// The menu as the options show in it: which item stands for which line
// thickness and tracking speed, and the caption of every item in the English
// face.
#include <cstddef>
#include <cstdint>

namespace lumek {

class TMainForm1;
class TMenuItem;

// The value an item of the thickness or the speed submenu stands for.
int32_t ThicknessOf(const TMainForm1& form, const TMenuItem* item);
uint32_t PeriodOf(const TMainForm1& form, const TMenuItem* item);

// Checks the item standing for the value alone. A value no item stands for
// (SPEED=100) keeps the marks as they are.
void MarkThickness(TMainForm1& form, int32_t thickness);
void MarkPeriod(TMainForm1& form, uint32_t period);

// Where the user interface is not Japanese, every item takes its English
// caption: the same items and lines in the same order as the Japanese
// description, access keys unique at each level.
void ShowEnglishFace(TMainForm1& form);

}  // namespace lumek
