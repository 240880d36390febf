#pragma once
// Layer internals (platform/ only): pixels of fills and lines on a 32-bit image, through the
// binary raster operations. Colours here are 0x00RRGGBB (the image's order), not COLORREF.
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/RegionShape.h"

namespace gdi {

uint32_t ToPixel(uint32_t colorref);  // COLORREF to 0x00RRGGBB
uint32_t ToColorRef(uint32_t pixel);

// The result of binary raster operation rop (R2_*) on pen colour p and destination d.
inline uint32_t Rop2(int rop, uint32_t p, uint32_t d) {
  unsigned t = unsigned(rop - 1) & 15;  // truth table: bit (2 P + D)
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0x00FFFFFF;
}

// The result of ternary raster operation rop (bits 16..23 of the code) on pattern, source, destination.
inline uint32_t Rop3(uint32_t rop, uint32_t pat, uint32_t src, uint32_t dst) {
  unsigned t = (rop >> 16) & 0xFF;  // truth table: bit (4 P + 2 S + D)
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(t & (1u << i))) continue;
    uint32_t m = ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
    r |= m;
  }
  return r & 0x00FFFFFF;
}

// Whether device pixel (x, y) is on the line of hatch style HS_* (8 x 8, aligned to 0, 0).
bool HatchBit(int hatch, int64_t x, int64_t y);

// What a fill paints: a solid colour, a hatch, a pattern, or an inversion, through a ROP2.
struct Ink {
  enum Kind { None, Solid, Hatch, Pattern, Invert };
  Kind kind = None;
  uint32_t color = 0;     // 0x00RRGGBB
  int hatch = 0;          // HS_*
  bool gaps = false;      // hatch gaps painted (OPAQUE mode)
  uint32_t gapColor = 0;  // the background colour
  std::shared_ptr<const QImage> pattern;
  int rop2 = 13;                                 // R2_COPYPEN
  int orgX = 0, orgY = 0;                        // brush origin (device)
  uint32_t At(int x, int y, bool& paint) const;  // the ink colour at a pixel
};

// Paints the pixels (already clipped to the image) with the ink.
void Fill(QImage& image, const QRegion& pixels, const Ink& ink);

// The pixels of s that lie within w pixels of its outside horizontally or h vertically.
QRegion Border(const QRegion& s, int w, int h);

// Cosmetic lines: Bresenham, the last point left out, a dash pattern that runs on across the
// segments of one call, gaps in the background colour when asked, every pixel through the ROP2.
class LinePainter {
 public:
  LinePainter(QImage& image, const QRegion& clip, int rop2, uint32_t color, int penStyle, bool opaqueGaps,
              uint32_t gapColor);
  void Segment(P64 a, P64 b);  // device pixels; b left out
  void Point(P64 p);           // one pixel, in the current dash phase

 private:
  void Plot(int64_t x, int64_t y, int64_t step);
  QImage& image_;
  const QRegion& clip_;
  QRect box_;
  bool rectClip_;
  int rop2_;
  uint32_t color_, gapColor_;
  bool gaps_;
  std::vector<bool> dashes_;  // on/off per pixel; empty for a solid pen
  int64_t phase_ = 0;
};

// A polygon given in 1/scale pixel units (wide lines, curves and paths) to device pixels.
QRegion ScaledPolygonPixels(const std::vector<std::vector<P64>>& figures, bool winding, int64_t scale,
                            const QRect& bounds);

}  // namespace gdi
