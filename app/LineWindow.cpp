/*
 * The window behind each crosshair line: a layered, click-through, non-activating tool window. Its
 * opacity comes from layering, and its optional gap is keyed out with a colour that matches
 * neither the core nor the outline. SetLook and FollowGapKey keep the brushes and the key in step
 * with the look. Place works out the window and gap rectangles for each move. WndProc paints the
 * background as outline strips and fills the gap with the key colour.
 */
#include "app/LineWindow.h"

#include <algorithm>
#include <utility>

#include "framework/FormReader.h"
#include "framework/Platform.h"

namespace lumek {

TLineForm* XForm1 = nullptr;
TLineForm* YForm1 = nullptr;

// Rounds to the nearest step: 50% gives (12750 + 50) / 100 = 128, 100% gives 255 and 0% gives 0.
BYTE AlphaForOpacity(int percent) { return static_cast<BYTE>((percent * 255 + 50) / 100); }

COLORREF GapKeyFor(COLORREF core, COLORREF outline) {
  // Near-blacks no one picks on purpose; the two colours can take two of them at most.
  for (COLORREF key : {RGB(1, 0, 1), RGB(2, 0, 2)}) {
    if (key != core && key != outline) return key;
  }
  // Reached only when the core and the outline take the two candidates, for example RGB(1,0,1) and
  // RGB(2,0,2).
  return RGB(3, 0, 3);
}

TLineForm::TLineForm(TComponent* owner, const wchar_t* resourceName, const wchar_t* className,
                     LineDirection direction)
    : TForm(owner), className_(className), direction_(direction) {
  StoredContext context(this);
  ReadStoredForm(this, resourceName, context);
  AfterConstruction();
}

WindowStyles TLineForm::CreationStyles() const {
  WindowStyles styles = TForm::CreationStyles();
  // WS_EX_TRANSPARENT together with WS_EX_LAYERED lets clicks pass through to the windows beneath,
  // and WS_EX_NOACTIVATE leaves the focus with other programs.
  styles.exStyle |= WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT;
  return styles;
}

void TLineForm::SetLook(const LineLook& look) {
  if (look == look_) return;
  const LineLook before = std::exchange(look_, look);
  // The outline brush is created only while an outline is drawn, and again when its colour changes
  // or no brush exists yet.
  if (look.outline > 0 && (!outlineBrush_ || look.outlineColor != before.outlineColor)) {
    outlineBrush_.reset(::CreateSolidBrush(ColorToRGB(look.outlineColor)));
  }
  if (HandleAllocated()) {
    // Opacity is the platform's to apply: nothing is painted again for it.
    if (look.opacityPercent != before.opacityPercent) ApplyLayering();
    if (look.outline != before.outline || (look.outline > 0 && look.outlineColor != before.outlineColor)) {
      ::InvalidateRect(WindowHandle(), nullptr, TRUE);
    }
  }
  AppearanceChanged();
}

TForm::Layering TLineForm::LayeredLook() const { return Layering{AlphaForOpacity(look_.opacityPercent), gapKey_}; }

void TLineForm::FollowGapKey() {
  const COLORREF key = look_.split ? GapKeyFor(ColorToRGB(Color()), ColorToRGB(look_.outlineColor)) : CLR_INVALID;
  if (key == gapKey_) return;
  gapKey_ = key;
  gapBrush_.reset(key == CLR_INVALID ? nullptr : ::CreateSolidBrush(key));
  // Without a key, the stored gap is emptied, so WndProc fills no gap.
  if (key == CLR_INVALID) gap_ = RECT{};
  if (HandleAllocated()) {
    ApplyLayering();
    ::InvalidateRect(WindowHandle(), nullptr, TRUE);
  }
}

bool TLineForm::Place(TFormMoves& moves, const ScreenRect& piece, const ScreenRect& beyond) {
  ScreenRect window = piece;
  RECT gap{};
  // Example for a vertical line: piece {100,0,103,500} and beyond {100,520,103,1080} give the
  // window {100,0,103,1080} and the gap {0,500,3,520} in window coordinates.
  if (look_.split && !beyond.Empty()) {
    // With no piece before the gap, the part beyond it becomes the whole window and there is no
    // gap.
    if (piece.Empty()) {
      window = beyond;
    } else {
      window = ScreenRect{piece.left, piece.top, beyond.right, beyond.bottom};
      gap = direction_ == LineDirection::Vertical
                ? RECT{0, piece.bottom - piece.top, window.Width(), beyond.top - piece.top}
                : RECT{piece.right - piece.left, 0, beyond.left - piece.left, window.Height()};
    }
  }
  // A gap that keeps its place within the window moves with it: nothing is painted.
  const bool gapMoved = !::EqualRect(&gap, &gap_);
  if (gapMoved) {
    if (HandleAllocated()) {
      ::InvalidateRect(WindowHandle(), &gap_, TRUE);
      ::InvalidateRect(WindowHandle(), &gap, TRUE);
    }
    gap_ = gap;
  }
  // Compared before MoveResize, against the size the form still holds.
  const bool resized = window.Width() != Width() || window.Height() != Height();
  moves.MoveResize(*this, window.left, window.top, window.Width(), window.Height());
  // True asks the caller to paint this line within the current tick.
  return HandleAllocated() && (gapMoved || resized);
}

void TLineForm::SetAside(bool aside) {
  if (aside == aside_) return;
  aside_ = aside;
  // Only a visible form is shown or hidden here; SW_SHOWNA brings it back without activating it.
  if (HandleAllocated() && Visible()) Platform().ShowWindow(WindowHandle(), aside ? SW_HIDE : SW_SHOWNA);
}

void TLineForm::AppearanceChanged() {
  // Shown while aside, it steps out of the way again before anything is drawn.
  if (aside_ && HandleAllocated() && ::IsWindowVisible(WindowHandle())) Platform().ShowWindow(WindowHandle(), SW_HIDE);
  FollowGapKey();
}

void TLineForm::WndProc(HWND window, TMessage& message) {
  // The erase is done here only when there is an outline or a gap to paint; otherwise the default
  // erase runs. A result of 1 tells the platform the background is erased.
  if (message.Msg == WM_ERASEBKGND && (look_.outline > 0 || gapBrush_) && !::IsIconic(window)) {
    const HDC dc = reinterpret_cast<HDC>(message.WParam);
    RECT client;
    ::GetClientRect(window, &client);
    if (look_.outline > 0) {
      PaintOutlined(dc, client);
    } else {
      ::FillRect(dc, &client, FillBrush());
    }
    if (gapBrush_ && !::IsRectEmpty(&gap_)) ::FillRect(dc, &gap_, static_cast<HBRUSH>(gapBrush_.get()));
    message.Result = 1;
    return;
  }
  if (look_.outline > 0) {
    // A window that only grows along the line paints only what it gained, which
    // looks like the rest; one that changes across the line is painted anew.
    if (message.Msg == WM_WINDOWPOSCHANGED) {
      const auto& position = *reinterpret_cast<const WINDOWPOS*>(message.LParam);
      // (The bounds still hold the size before: the form reads the new one below.)
      const bool vertical = direction_ == LineDirection::Vertical;
      const int across = vertical ? position.cx : position.cy;
      if (!(position.flags & SWP_NOSIZE) && across != (vertical ? Width() : Height())) {
        ::InvalidateRect(window, nullptr, TRUE);
      }
    }
  }
  TForm::WndProc(window, message);
}

void TLineForm::PaintOutlined(HDC dc, const RECT& client) {
  const bool vertical = direction_ == LineDirection::Vertical;
  const LONG across = vertical ? client.right : client.bottom;
  const int outline = look_.outline;
  // Outline, core, outline, across the line.
  RECT strips[3] = {client, client, client};
  LONG RECT::*from = vertical ? &RECT::left : &RECT::top;
  LONG RECT::*to = vertical ? &RECT::right : &RECT::bottom;
  // Example: 7 pixels across with a 2-pixel outline give the strips [0,2), [2,5) and [5,7). With
  // only 3 pixels across, the core strip is empty and the strips are [0,2) and [2,3).
  strips[0].*to = std::min<LONG>(outline, across);
  strips[1].*from = strips[0].*to;
  strips[1].*to = std::max<LONG>(strips[1].*from, across - outline);
  strips[2].*from = strips[1].*to;
  ::FillRect(dc, &strips[0], static_cast<HBRUSH>(outlineBrush_.get()));
  ::FillRect(dc, &strips[1], FillBrush());
  ::FillRect(dc, &strips[2], static_cast<HBRUSH>(outlineBrush_.get()));
}

TLineForm* NewXForm1(TComponent* owner) {
  return new TLineForm(owner, L"XFORM1", L"TXForm1", LineDirection::Vertical);
}
TLineForm* NewYForm1(TComponent* owner) {
  return new TLineForm(owner, L"YFORM1", L"TYForm1", LineDirection::Horizontal);
}

}  // namespace lumek
