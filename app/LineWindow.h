#pragma once
// A line of the crosshair: a borderless stay-on-top form of one colour. The
// vertical and the horizontal line are two of them, each made from its own
// stored description and registered under its own window-class name.
#include "framework/Forms.h"

namespace lumek {

// How a line looks beyond its colour: opacity and an outline of a second
// colour along both long sides of the core. A line that a gap at the pointer
// cuts in two draws the piece beyond the gap in a second window of its own.
struct LineLook {
  int opacityPercent = 100;
  int outline = 0;
  TColor outlineColor = 0;
  bool split = false;
  bool operator==(const LineLook& other) const {
    return opacityPercent == other.opacityPercent && outline == other.outline &&
           outlineColor == other.outlineColor && split == other.split;
  }
  bool operator!=(const LineLook& other) const { return !(*this == other); }
};

// The layered window's alpha for an opacity in percent (10 to 100).
BYTE AlphaForOpacity(int percent);

enum class LineDirection { Vertical, Horizontal };

class TLineForm : public TForm {
 public:
  // `resourceName` names the stored description; `className` the window class.
  TLineForm(TComponent* owner, const wchar_t* resourceName, const wchar_t* className, LineDirection direction);
  const wchar_t* ClassName() const override { return className_; }

  const LineLook& Look() const { return look_; }
  // Repaints and re-layers only what changed.
  void SetLook(const LineLook& look);
  // Places the line's windows in the batch: the whole line, or with a split
  // look the piece before the gap and the piece beyond it (an empty piece
  // takes no room).
  void Place(TFormMoves& moves, const ScreenRect& piece, const ScreenRect& beyond);
  // The window of the piece beyond the gap; null until a look first splits the line.
  TLineForm* Beyond() const { return beyond_; }
  // Steps out of the way and back without touching Visible, which stays the
  // user's: a line set aside shows nothing until it is no longer aside.
  void SetAside(bool aside);
  // Whether the line is on the screen: shown and not aside.
  bool OnScreen() const { return Visible() && !aside_; }

 protected:
  // Never activated and never in the way of the pointer: every pixel hands
  // clicks, the wheel and hovering to the window below.
  WindowStyles CreationStyles() const override;
  BYTE LayeredAlpha() const override { return AlphaForOpacity(look_.opacityPercent); }
  void AppearanceChanged() override;
  void WndProc(HWND window, TMessage& message) override;

 private:
  void PaintOutlined(HDC dc, const RECT& client);

  const wchar_t* resourceName_;
  const wchar_t* className_;
  LineDirection direction_;
  LineLook look_;
  UniqueGdiObject outlineBrush_;
  // Owned as a component of this line.
  TLineForm* beyond_ = nullptr;
  bool aside_ = false;
};

// The vertical line.
TLineForm* NewXForm1(TComponent* owner);
// The horizontal line.
TLineForm* NewYForm1(TComponent* owner);

extern TLineForm* XForm1;
extern TLineForm* YForm1;

}  // namespace lumek
