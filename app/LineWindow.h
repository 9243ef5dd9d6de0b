#pragma once
// A line of the crosshair: a borderless stay-on-top form of one colour. The
// vertical and the horizontal line are two of them, each made from its own
// stored description and registered under its own window-class name.
#include "framework/Forms.h"

namespace lumek {

// How a line looks beyond its colour: opacity and an outline of a second
// colour along both long sides of the core. A line that a gap at the pointer
// cuts in two stays one window, whose gap is painted in a colour the
// platform keys out: moving the line then moves one window, not two.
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

// The colour a split line paints its gap in, for the platform to key out:
// one the line's core and outline never use.
COLORREF GapKeyFor(COLORREF core, COLORREF outline);

enum class LineDirection { Vertical, Horizontal };

class TLineForm : public TForm {
 public:
  // `resourceName` names the stored description; `className` the window class.
  TLineForm(TComponent* owner, const wchar_t* resourceName, const wchar_t* className, LineDirection direction);
  const wchar_t* ClassName() const override { return className_; }

  const LineLook& Look() const { return look_; }
  // Repaints and re-layers only what changed.
  void SetLook(const LineLook& look);
  // Places the line's window in the batch: the whole line, or with a split
  // look over the piece before the gap and the piece beyond it, the gap
  // between them keyed out (an empty piece takes no room). Only where the
  // gap left and where it went is painted again.
  // True when the move leaves part of the window to paint (the gap went
  // elsewhere within it, or it changed size): the caller paints it once the
  // batch has moved the window.
  bool Place(TFormMoves& moves, const ScreenRect& piece, const ScreenRect& beyond);
  // The gap within the window, in its own coordinates; empty when there is none.
  const RECT& Gap() const { return gap_; }
  // Steps out of the way and back without touching Visible, which stays the
  // user's: a line set aside shows nothing until it is no longer aside.
  void SetAside(bool aside);
  // Whether the line is on the screen: shown and not aside.
  bool OnScreen() const { return Visible() && !aside_; }

 protected:
  // Never activated and never in the way of the pointer: every pixel hands
  // clicks, the wheel and hovering to the window below.
  WindowStyles CreationStyles() const override;
  Layering LayeredLook() const override;
  void AppearanceChanged() override;
  void WndProc(HWND window, TMessage& message) override;

 private:
  void PaintOutlined(HDC dc, const RECT& client);
  // A new key when the core's or the outline's colour took the old one.
  void FollowGapKey();

  const wchar_t* className_;
  LineDirection direction_;
  LineLook look_;
  UniqueGdiObject outlineBrush_;
  COLORREF gapKey_ = CLR_INVALID;
  UniqueGdiObject gapBrush_;
  RECT gap_{};
  bool aside_ = false;
};

// The vertical line.
TLineForm* NewXForm1(TComponent* owner);
// The horizontal line.
TLineForm* NewYForm1(TComponent* owner);

extern TLineForm* XForm1;
extern TLineForm* YForm1;

}  // namespace lumek
