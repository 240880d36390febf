// TDC: rectangles, regions and frame controls, filled without a pen.
#include "platform/gdi/DCDrawing.h"
#include "platform/window/SysColors.h"

using namespace gdi;

namespace {

// A rectangle call's device pixels: corners mapped, not reordered (a reversed one is empty).
QRegion DeviceRect(const TDCCore& c, const TRect& r, const QImage& img) {
  P64 a = c.ToDevice(r.left, r.top), b = c.ToDevice(r.right, r.bottom);
  // A rectangle from (10, 0) to (0, 5) in MM_TEXT is thus empty, where the shape calls would sort
  // its corners.
  if (a.x >= b.x || a.y >= b.y) return QRegion();
  return RectPixels(a.x, a.y, b.x, b.y, img.rect());
}

// Gives no value when the handle is not found or names another kind of object, which makes
// FillDevice fail before it paints.
std::optional<BrushData> BrushOf(HBRUSH brush) {
  auto o = Lookup(brush);
  if (!o || o->type != OBJ_BRUSH) return std::nullopt;
  return o->brush;
}

// Shared by the calls that take a brush of their own. The callback runs only once image and brush
// are known to exist, so it can rely on the image it is given.
bool FillDevice(TDCCore& c, const std::function<QRegion(const QImage&)>& pixels, HBRUSH brush, int rop2) {
  Canvas cv(c);
  auto b = BrushOf(brush);
  if (!cv.img || !b) return false;
  FillPixels(cv, pixels(*cv.img), BrushInk(c.state, *b, rop2));
  return true;
}

QRegion RegionPixels(const TDCCore& c, const TRegion& region, const QImage& img) {
  auto o = Lookup(region.GetHandle());
  if (!o || o->type != OBJ_REGION || !o->region) return QRegion();
  // The region is in logical units, so its points go through the context's mapping, unlike the
  // region given to SelectClipRgn.
  return Pixels(*o->region, c.Mapper(), img.rect());
}

// Draws one bevel ring, one pixel thick. The top-left colour stops a pixel short, so the top-right
// and bottom-left corners belong to the other colour: in a box from 0 to 10 the top line covers x
// 0 to 8, and x 9 is the right-hand line.
void Edge(Canvas& cv, int64_t L, int64_t T, int64_t R, int64_t B, COLORREF topLeft, COLORREF bottomRight) {
  QRect box = cv.img->rect();
  FillPixels(cv, RectPixels(L, T, R - 1, T + 1, box) | RectPixels(L, T, L + 1, B - 1, box),
             SolidInk(topLeft, R2_COPYPEN));
  FillPixels(cv, RectPixels(L, B - 1, R, B, box) | RectPixels(R - 1, T, R, B, box),
             SolidInk(bottomRight, R2_COPYPEN));
}

}  // namespace

bool TDC::FillRect(const TRect& rect, const TBrush& brush) {
  return FillRect(rect, brush.GetHandle());
}

// Paints with R2_COPYPEN, so the context's raster operation has no effect.
bool TDC::FillRect(const TRect& rect, HBRUSH brush) {
  return FillDevice(
      *core_, [&](const QImage& img) { return DeviceRect(*core_, rect, img); }, brush, R2_COPYPEN);
}

// Takes a colour directly, needs no brush handle and leaves the context's background colour
// unchanged.
bool TDC::FillSolidRect(const TRect& rect, COLORREF color) {
  Canvas cv(*core_);
  if (!cv.img) return false;
  FillPixels(cv, DeviceRect(*core_, rect, *cv.img), SolidInk(color, R2_COPYPEN));
  return true;
}

bool TDC::FrameRect(const TRect& rect, const TBrush& brush) {
  return FrameRect(rect, brush.GetHandle());
}

// The frame is one device pixel thick whatever the mapping.
bool TDC::FrameRect(const TRect& rect, HBRUSH brush) {
  return FillDevice(
      *core_, [&](const QImage& img) { return Border(DeviceRect(*core_, rect, img), 1, 1); }, brush,
      R2_COPYPEN);
}

bool TDC::InvertRect(const TRect& rect) {
  Canvas cv(*core_);
  if (!cv.img) return false;
  Ink ink;
  ink.kind = Ink::Invert;
  FillPixels(cv, DeviceRect(*core_, rect, *cv.img), ink);
  return true;
}

// Inverts every second border pixel. The pattern hangs on the device coordinates, so drawing the
// same rectangle again with the same clipping restores the image.
bool TDC::DrawFocusRect(const TRect& rect) {
  Canvas cv(*core_);
  if (!cv.img) return false;
  // The clipping is applied here because the loop writes to the rows itself, past FillPixels.
  QRegion border = Border(DeviceRect(*core_, rect, *cv.img), 1, 1) & cv.clip;
  for (const QRect& r : border)
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(cv.img->scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x)
        if (((x + y) & 1) == 0) row[x] = 0xFF000000u | (~row[x] & 0xFFFFFF);
    }
  return true;
}

bool TDC::DrawFrameControl(TRect& rect, UINT type, UINT state) {
  Canvas cv(*core_);
  // Only buttons are drawn; other types return false and leave the rectangle as it was.
  if (!cv.img || type != DFC_BUTTON) return false;
  P64 a = core_->ToDevice(rect.left, rect.top), b = core_->ToDevice(rect.right, rect.bottom);
  int64_t L = a.x, T = a.y, R = b.x, B = b.y;
  if (L >= R || T >= B) return false;
  QRect box = cv.img->rect();
  COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_3DLIGHT);
  COLORREF hilight = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
  COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  // The low five bits choose the kind of button; the state flags tested below lie above them.
  UINT kind = state & 0x1F;
  if (kind == DFCS_BUTTONPUSH) {
    FillPixels(cv, RectPixels(L, T, R, B, box), SolidInk(face, R2_COPYPEN));
    // Flat is tested first and so wins over pushed and checked.
    if (state & DFCS_FLAT) {
      Edge(cv, L, T, R, B, shadow, shadow);
    } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
      // Pushed swaps the dark and bright sides, which makes the button look sunken; the second
      // ring lies one pixel further in.
      Edge(cv, L, T, R, B, dark, hilight);
      Edge(cv, L + 1, T + 1, R - 1, B - 1, shadow, light);
    } else {
      Edge(cv, L, T, R, B, hilight, dark);
      Edge(cv, L + 1, T + 1, R - 1, B - 1, light, shadow);
    }
  } else {  // check box and radio button: a sunken white box, a cross when checked
    // The mark is the largest square that fits, centred in the rectangle: 20 by 13 gives side 13
    // and an offset of 3 to the right.
    int64_t side = std::min(R - L, B - T);
    int64_t x = L + (R - L - side) / 2, y = T + (B - T - side) / 2;
    COLORREF inside = (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? face : GetSysColor(COLOR_WINDOW);
    FillPixels(cv, RectPixels(x, y, x + side, y + side, box), SolidInk(inside, R2_COPYPEN));
    Edge(cv, x, y, x + side, y + side, shadow, hilight);
    Edge(cv, x + 1, y + 1, x + side - 1, y + side - 1, dark, light);
    if (state & DFCS_CHECKED) {
      LinePainter lp(*cv.img, cv.clip, R2_COPYPEN, ToPixel(GetSysColor(COLOR_WINDOWTEXT)), PS_SOLID, false,
                     0);
      // With side 13 the strokes run from (3, 3) to (10, 10) and from (9, 3) to (2, 10), relative
      // to the square.
      lp.Segment({x + 3, y + 3}, {x + side - 3, y + side - 3});
      lp.Segment({x + side - 4, y + 3}, {x + 2, y + side - 3});
    }
  }
  // Works on the caller's logical rectangle. Both sides must exceed 4, as two units go from each
  // edge: a side of 5 leaves 1.
  if ((state & DFCS_ADJUSTRECT) && int64_t(rect.right) - rect.left > 4 && int64_t(rect.bottom) - rect.top > 4)
    rect.Inflate(-2, -2);
  return true;
}

bool TDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  Canvas cv(*core_);
  if (!cv.img) return false;
  // The far corner is summed in 64 bits, so a large x plus width cannot overflow.
  P64 a = core_->ToDevice(x, y), b = core_->ToDevice(int64_t(x) + width, int64_t(y) + height);
  QRegion px = RectPixels(a.x, a.y, b.x, b.y, cv.img->rect()) & cv.clip;
  const TDCState& s = core_->state;
  // The ink supplies only the pattern colour; rop is applied per pixel by Rop3, so the context's
  // raster operation plays no part.
  Ink pat = BrushInk(s, s.brushData, R2_COPYPEN);
  for (const QRect& r : px)
    for (int yy = r.top(); yy <= r.bottom(); ++yy) {
      auto* row = reinterpret_cast<uint32_t*>(cv.img->scanLine(yy));
      for (int xx = r.left(); xx <= r.right(); ++xx) {
        bool paint = true;
        // A brush without ink counts as white, so operations that do not need a pattern still run.
        uint32_t p = pat.kind == Ink::None ? 0xFFFFFF : pat.At(xx, yy, paint);
        // The source operand is 0, since this call has no source image. Alpha is masked out of the
        // destination and set to opaque again.
        if (paint) row[xx] = 0xFF000000u | Rop3(rop, p, 0, row[xx] & 0xFFFFFF);
      }
    }
  return true;
}

bool TDC::FillRgn(const TRegion& region, const TBrush& brush) {
  return FillDevice(
      *core_, [&](const QImage& img) { return RegionPixels(*core_, region, img); }, brush.GetHandle(),
      R2_COPYPEN);
}

bool TDC::FrameRgn(const TRegion& region, const TBrush& brush, const TSize& size) {
  // The frame's size is in logical units and scaled on each axis, with at least one pixel, so a
  // size of 0 still draws a frame.
  int w = int(std::clamp<int64_t>(core_->ScaleX(size.cx), 1, 4096));
  int h = int(std::clamp<int64_t>(core_->ScaleY(size.cy), 1, 4096));
  return FillDevice(
      *core_, [&](const QImage& img) { return Border(RegionPixels(*core_, region, img), w, h); },
      brush.GetHandle(), R2_COPYPEN);
}

// Uses the selected brush and the context's raster operation, where FillRgn takes its own brush
// and copies.
bool TDC::PaintRgn(const TRegion& region) {
  Canvas cv(*core_);
  if (!cv.img) return false;
  const TDCState& s = core_->state;
  FillPixels(cv, RegionPixels(*core_, region, *cv.img), BrushInk(s, s.brushData, s.rop2));
  return true;
}

bool TDC::InvertRgn(const TRegion& region) {
  Canvas cv(*core_);
  if (!cv.img) return false;
  Ink ink;
  ink.kind = Ink::Invert;
  FillPixels(cv, RegionPixels(*core_, region, *cv.img), ink);
  return true;
}

// Works on a TRect copy and writes it back, so the shrinking by DFCS_ADJUSTRECT reaches the
// caller.
bool DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  TDC d(dc);
  if (!rect) return false;
  TRect r(*rect);
  bool ok = d.DrawFrameControl(r, type, state);
  *rect = r;
  return ok;
}

bool DrawFocusRect(HDC dc, const RECT* rect) {
  TDC d(dc);
  return rect && d.DrawFocusRect(TRect(*rect));
}

// The bool becomes 1 or 0; a null rectangle gives 0.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  TDC d(dc);
  return rect && d.FillRect(TRect(*rect), brush);
}

bool InvertRect(HDC dc, const RECT* rect) {
  TDC d(dc);
  return rect && d.InvertRect(TRect(*rect));
}
