// TDC: bit blocks between contexts, through the ternary raster operations. Stretching picks the
// nearest source pixel; a negative extent on one side mirrors.
#include "platform/gdi/DCDrawing.h"

using namespace gdi;

namespace {

// Bit n of the operation byte holds the result for pattern, source and destination bits n = 4P +
// 2S + D. The shift lines the S = 1 results up with the S = 0 ones; if they all match, the source
// is irrelevant. PATCOPY (0xF0) gives 0x30 on both sides, so false; SRCCOPY (0xCC) gives 0x33
// against 0, so true.
bool UsesSource(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 2) & 0x33) != (t & 0x33);
}

// Copies source pixels (sx, sy, sw, sh of src, device) onto (dx, dy, dw, dh) of the canvas.
bool Blit(Canvas& cv, const QImage* src, int64_t sx, int64_t sy, int64_t sw, int64_t sh, int64_t dx,
          int64_t dy, int64_t dw, int64_t dh, DWORD rop) {
  if (!cv.img) return false;
  bool needSource = UsesSource(rop);
  // Tested before the empty destination, so an empty source fails even when nothing would be
  // drawn.
  if (needSource && (!src || sw == 0 || sh == 0)) return false;
  if (dw == 0 || dh == 0) return true;
  // Mirror by swapping ends so both widths are positive, remembering the flips.
  bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
  // The origin moves before the sign changes: dx = 10, dw = -4 becomes dx = 6, dw = 4. The flips
  // must already be known, as the signs are lost here.
  if (dw < 0) dx += dw, dw = -dw;
  if (dh < 0) dy += dh, dh = -dh;
  if (sw < 0) sx += sw, sw = -sw;
  if (sh < 0) sy += sh, sh = -sh;
  QImage copy;
  if (needSource && src == cv.img) copy = src->copy(), src = &copy;  // overlapping copy within one image
  const TDCState& s = cv.c.state;
  Ink pat = BrushInk(s, s.brushData, R2_COPYPEN);
  QRegion px = RectPixels(dx, dy, dx + dw, dy + dh, cv.img->rect()) & cv.clip;
  for (const QRect& r : px)
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(cv.img->scanLine(y));
      // Samples at the pixel's centre: stretching 2 rows to 4 reads rows 0, 0, 1, 1; shrinking 4
      // to 2 reads rows 1 and 3. 128 bits keep the product from overflowing.
      int64_t fy = int64_t((__int128(y - dy) * 2 + 1) * sh / (__int128(dh) * 2));
      int64_t syy = sy + (flipY ? sh - 1 - fy : fy);
      bool rowIn = needSource && syy >= 0 && syy < src->height();
      const uint32_t* srow =
          rowIn ? reinterpret_cast<const uint32_t*>(src->constScanLine(int(syy))) : nullptr;
      for (int x = r.left(); x <= r.right(); ++x) {
        uint32_t sp = 0;
        if (needSource) {
          int64_t fx = int64_t((__int128(x - dx) * 2 + 1) * sw / (__int128(dw) * 2));
          int64_t sxx = sx + (flipX ? sw - 1 - fx : fx);
          if (!srow || sxx < 0 || sxx >= src->width()) continue;  // outside the source: left alone
          sp = srow[sxx] & 0xFFFFFF;
        }
        bool paint = true;
        // Without a brush the pattern counts as white.
        uint32_t p = pat.kind == Ink::None ? 0xFFFFFF : pat.At(x, y, paint);
        uint32_t d = row[x] & 0xFFFFFF;
        uint32_t out = rop == SRCCOPY    ? sp
                       : rop == SRCAND   ? (sp & d)
                       : rop == SRCPAINT ? (sp | d)
                                         : Rop3(rop, p, sp, d);
        // The masks above dropped the top byte, so it is set to opaque again whatever the
        // operation yields.
        row[x] = 0xFF000000u | out;
      }
    }
  return true;
}

}  // namespace

// Equal logical sizes can still stretch, since each context maps its own side.
bool TDC::BitBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, DWORD rop) {
  return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool TDC::StretchBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, int sw, int sh,
                     DWORD rop) {
  Canvas cv(*core_);
  const TDCCore& sc = *source.core_;
  // Both corners are mapped, not the width, so adjoining blits meet without gaps; the sums are
  // widened first so they cannot overflow int.
  P64 a = core_->ToDevice(x, y), b = core_->ToDevice(int64_t(x) + width, int64_t(y) + height);
  P64 sa = sc.ToDevice(sx, sy), sb = sc.ToDevice(int64_t(sx) + sw, int64_t(sy) + sh);
  return Blit(cv, sc.Image(), sa.x, sa.y, sb.x - sa.x, sb.y - sa.y, a.x, a.y, b.x - a.x, b.y - a.y, rop);
}

bool TDC::StretchBitmap(int x, int y, int width, int height, const TBitmap& bitmap, int sx, int sy, int sw,
                        int sh, DWORD rop) {
  Canvas cv(*core_);
  auto o = Lookup(bitmap.GetHandle());
  // Fails without an image even if the operation reads no source, unlike StretchBlt.
  if (!o || o->type != OBJ_BITMAP || !o->bitmap.image) return false;
  P64 a = core_->ToDevice(x, y), b = core_->ToDevice(int64_t(x) + width, int64_t(y) + height);
  return Blit(cv, o->bitmap.image.get(), sx, sy, sw, sh, a.x, a.y, b.x - a.x, b.y - a.y, rop);
}
