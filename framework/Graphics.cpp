/*
 * Picks one image out of an .ico file's directory for a requested width and turns it into a
 * platform icon, and adds small GDI bitmap helpers. TIcon keeps only the file bytes; HandleAt
 * finds the image with FindIconFileImage, builds the icon on demand and keeps it until a different
 * width is asked for, while LoadFromIconFile and Assign drop the icon and fire OnChange. Each
 * bitmap helper borrows the screen DC through ScreenDc, selects its bitmaps into memory DCs
 * through SelectedBitmap, and both are undone in reverse order at scope exit.
 */
#include "framework/Graphics.h"

#include <cstdint>
#include <cstring>

namespace lumek {

namespace {

// Little-endian: the byte at `at` is the low half; the caller must make sure `at + 1` is in range.
uint16_t ReadWord(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Two words, low word first, so four bytes from `at` must exist.
uint32_t ReadLong(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(ReadWord(bytes, at)) | static_cast<uint32_t>(ReadWord(bytes, at + 2)) << 16;
}

// A memory DC with a bitmap selected into it, put back on release.
class SelectedBitmap {
 public:
  // If CreateCompatibleDC fails, dc_ is null, nothing is selected and the destructor does nothing.
  SelectedBitmap(HDC screen, HBITMAP bitmap) : dc_(::CreateCompatibleDC(screen)) {
    if (dc_) previous_ = ::SelectObject(dc_, bitmap);
  }
  // The previous object goes back in before DeleteDC, so the bitmap is released from the DC before
  // the DC is deleted.
  ~SelectedBitmap() {
    if (!dc_) return;
    ::SelectObject(dc_, previous_);
    ::DeleteDC(dc_);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

class ScreenDc {
 public:
  ScreenDc() : dc_(::GetDC(nullptr)) {}
  ~ScreenDc() { ::ReleaseDC(nullptr, dc_); }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

std::optional<IconFileImage> FindIconFileImage(const std::string& icoBytes, int wantedWidth) {
  constexpr size_t kHeader = 6;
  constexpr size_t kEntry = 16;
  // Word 0 must be zero and word 2 must be 1. Any other value is refused.
  if (icoBytes.size() < kHeader || ReadWord(icoBytes, 0) != 0 || ReadWord(icoBytes, 2) != 1) return std::nullopt;
  size_t count = ReadWord(icoBytes, 4);
  // Each directory entry takes 16 bytes after the 6-byte header, so 3 images need at least 54
  // bytes.
  if (count == 0 || icoBytes.size() < kHeader + count * kEntry) return std::nullopt;
  std::optional<IconFileImage> chosen;
  for (size_t i = 0; i < count; ++i) {
    size_t entry = kHeader + i * kEntry;
    IconFileImage image;
    image.width = static_cast<uint8_t>(icoBytes[entry]) ? static_cast<uint8_t>(icoBytes[entry]) : 256;
    image.height = static_cast<uint8_t>(icoBytes[entry + 1]) ? static_cast<uint8_t>(icoBytes[entry + 1]) : 256;
    image.size = ReadLong(icoBytes, entry + 8);
    image.offset = ReadLong(icoBytes, entry + 12);
    // Compared without adding, so a huge size cannot wrap around.
    if (image.size == 0 || image.offset > icoBytes.size() || image.size > icoBytes.size() - image.offset) {
      return std::nullopt;
    }
    // An exact width returns at once, and later entries are not checked.
    if (image.width == wantedWidth) return image;
    const bool wider = image.width > wantedWidth;
    // With a wanted width of 32 and entries 16, 48 and 64: 16 is taken first, 48 replaces it as
    // the first wider one, and 64 does not replace it because it is not narrower than 48. With
    // entries 16 and 24, 24 wins as the wider of two narrower images.
    if (!chosen) {
      chosen = image;
    } else if (chosen->width > wantedWidth ? wider && image.width < chosen->width
                                           : wider || image.width > chosen->width) {
      chosen = image;
    }
  }
  return chosen;
}

HICON TIcon::Handle() { return HandleAt(::GetSystemMetrics(SM_CXICON)); }

HICON TIcon::HandleAt(int width) {
  // The cached icon is reused only for the same width. A failed build leaves it null, so the next
  // call tries again.
  if (handle_ && handleWidth_ == width) return handle_.get();
  handle_.reset();
  handleWidth_ = width;
  if (icoBytes_.empty()) return nullptr;
  if (auto image = FindIconFileImage(icoBytes_, width)) {
    // The resource API wants a writable copy of the image bits; it reads a
    // PNG-compressed image as well as a bitmap, and scales to the size asked for.
    std::string bits = icoBytes_.substr(image->offset, image->size);
    handle_.reset(::CreateIconFromResourceEx(reinterpret_cast<BYTE*>(bits.data()), static_cast<DWORD>(bits.size()),
                                             TRUE, 0x00030000, width, width, LR_DEFAULTCOLOR));
  }
  return handle_.get();
}

void TIcon::LoadFromIconFile(const std::string& icoBytes) {
  icoBytes_ = icoBytes;
  handle_.reset();
  Changed();
}

// Self-assignment keeps the handle but still notifies.
void TIcon::Assign(const TIcon& source) {
  if (&source != this) {
    icoBytes_ = source.icoBytes_;
    handle_.reset();
  }
  Changed();
}

void TIcon::Changed() {
  if (OnChange) OnChange(nullptr);
}

UniqueGdiObject CreateScreenBitmap(int width, int height) {
  ScreenDc screen;
  return UniqueGdiObject(::CreateCompatibleBitmap(screen.Dc(), width, height));
}

void CopyBitmapBlock(HBITMAP from, HBITMAP to, int width, int height) {
  ScreenDc screen;
  SelectedBitmap source(screen.Dc(), from);
  // Both memory DCs come from the one screen DC. Destruction runs target, then source, then
  // screen.
  SelectedBitmap target(screen.Dc(), to);
  ::BitBlt(target.Dc(), 0, 0, width, height, source.Dc(), 0, 0, SRCCOPY);
}

void FillBitmap(HBITMAP bitmap, int width, int height, COLORREF colour) {
  ScreenDc screen;
  SelectedBitmap target(screen.Dc(), bitmap);
  UniqueGdiObject brush(::CreateSolidBrush(colour));
  RECT all{0, 0, width, height};
  ::FillRect(target.Dc(), &all, static_cast<HBRUSH>(brush.get()));
}

UniqueGdiObject MonochromeCopy(HBITMAP source, int width, int height) {
  // 1 plane at 1 bit per pixel. A failed creation returns the empty object.
  UniqueGdiObject mask(::CreateBitmap(width, height, 1, 1, nullptr));
  if (!mask) return mask;
  ScreenDc screen;
  SelectedBitmap from(screen.Dc(), source);
  SelectedBitmap to(screen.Dc(), static_cast<HBITMAP>(mask.get()));
  // Blitting colour to monochrome sets the bits of pixels in the source's background colour.
  ::SetBkColor(from.Dc(), RGB(255, 255, 255));
  ::BitBlt(to.Dc(), 0, 0, width, height, from.Dc(), 0, 0, SRCCOPY);
  return mask;
}

// The caller keeps ownership of `colour`. The mask is freed when this returns.
UniqueIcon IconFromBitmap(HBITMAP colour, int width, int height) {
  UniqueGdiObject mask = MonochromeCopy(colour, width, height);
  if (!mask) return UniqueIcon();
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = static_cast<HBITMAP>(mask.get());
  info.hbmColor = colour;
  return UniqueIcon(::CreateIconIndirect(&info));
}

}  // namespace lumek
