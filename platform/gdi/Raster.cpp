/*
 * Paints fills and lines straight into the scan lines of a 32-bit image, setting the alpha byte to
 * 0xFF in every pixel written. Fills work on regions: ScaledPolygonPixels and Border produce them,
 * and Fill asks the Ink for each pixel's colour unless a shortcut applies. Lines go through
 * LinePainter, which clips each pixel itself and carries its dash phase from one call to the next.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>

#include "platform/gdi/GdiTypes.h"

namespace gdi {

uint32_t ToPixel(uint32_t c) {
  // Swaps red and blue and clears the top byte: 0x00112233 becomes 0x00332211.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

uint32_t ToColorRef(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

bool HatchBit(int hatch, int64_t x, int64_t y) {
  // The remainder of a negative number is negative in C++, so 8 is added before the second one: x
  // = -3 gives 5. The hatch thus continues evenly left of and above the origin.
  int64_t mx = ((x % 8) + 8) % 8, my = ((y % 8) + 8) % 8;
  bool h = my == 0, v = mx == 0, f = ((mx - my) + 8) % 8 == 0, b = (mx + my) % 8 == 7;
  switch (hatch) {
    case HS_HORIZONTAL:
      return h;
    case HS_VERTICAL:
      return v;
    case HS_FDIAGONAL:
      return f;
    case HS_BDIAGONAL:
      return b;
    case HS_CROSS:
      return h || v;
    case HS_DIAGCROSS:
      return f || b;
    default:
      return false;
  }
}

uint32_t Ink::At(int x, int y, bool& paint) const {
  paint = true;
  switch (kind) {
    case Hatch:
      if (HatchBit(hatch, int64_t(x) - orgX, int64_t(y) - orgY)) return color;
      // In a hatch gap the caller must look at paint first; when it is false the pixel stays as it
      // is and the returned colour is not used.
      paint = gaps;
      return gapColor;
    case Pattern: {
      if (!pattern || pattern->isNull()) return color;
      int px = int(((int64_t(x) - orgX) % pattern->width() + pattern->width()) % pattern->width());
      int py = int(((int64_t(y) - orgY) % pattern->height() + pattern->height()) % pattern->height());
      // The pattern is read as 32-bit pixels, so it must be in such a format. The two remainders
      // above keep px and py inside it on either side of the origin.
      return reinterpret_cast<const uint32_t*>(pattern->constScanLine(py))[px] & 0xFFFFFF;
    }
    default:
      return color;
  }
}

void Fill(QImage& image, const QRegion& pixels, const Ink& ink) {
  if (ink.kind == Ink::None) return;
  for (const QRect& r : pixels) {
    QRect c = r & image.rect();
    for (int y = c.top(); y <= c.bottom(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
      // A solid copy does not depend on the old pixels, so whole runs are written without the
      // raster operation.
      if (ink.kind == Ink::Solid && ink.rop2 == R2_COPYPEN) {
        std::fill(row + c.left(), row + c.right() + 1, 0xFF000000u | ink.color);
        continue;
      }
      for (int x = c.left(); x <= c.right(); ++x) {
        if (ink.kind == Ink::Invert) {
          row[x] = 0xFF000000u | (~row[x] & 0xFFFFFF);
          continue;
        }
        bool paint;
        uint32_t p = ink.At(x, y, paint);
        if (paint) row[x] = 0xFF000000u | Rop2(ink.rop2, p, row[x] & 0xFFFFFF);
      }
    }
  }
}

QRegion Border(const QRegion& s, int w, int h) {
  w = std::max(w, 1), h = std::max(h, 1);
  // A pixel is inside if the pixels w to the left and right and h above and below also belong to
  // s. For columns 0 to 9 and w = 2, columns 2 to 7 remain inside and the border takes two on each
  // side.
  QRegion inner = s & s.translated(w, 0) & s.translated(-w, 0) & s.translated(0, h) & s.translated(0, -h);
  return s - inner;
}

namespace {
std::vector<bool> DashesOf(int style) {
  std::vector<int> runs;
  switch (style & PS_STYLE_MASK) {
    case PS_DASH:
      runs = {18, 6};
      break;
    case PS_DOT:
      runs = {3, 3};
      break;
    case PS_DASHDOT:
      runs = {9, 6, 3, 6};
      break;
    case PS_DASHDOTDOT:
      runs = {9, 3, 3, 3, 3, 3};
      break;
    default:
      return {};
  }
  std::vector<bool> out;
  // Runs alternate between on and off, starting with on, and become one entry per pixel: {3, 3}
  // gives three true and three false.
  for (size_t i = 0; i < runs.size(); ++i) out.insert(out.end(), size_t(runs[i]), i % 2 == 0);
  return out;
}

using i128 = __int128;
int64_t FloorDiv(i128 n, i128 d) {
  if (d < 0) n = -n, d = -d;
  i128 q = n / d;
  // Division truncates toward zero, so a negative quotient with a remainder is lowered by one: -7
  // / 2 gives -4.
  if (n % d != 0 && n < 0) --q;
  return int64_t(q);
}
}  // namespace

// The image and the clip are held by reference and must outlive the painter. A clip of at most one
// rectangle is fully described by box_, which spares Plot the region lookup.
LinePainter::LinePainter(QImage& image, const QRegion& clip, int rop2, uint32_t color, int penStyle,
                         bool opaqueGaps, uint32_t gapColor)
    : image_(image),
      clip_(clip),
      box_(clip.boundingRect() & image.rect()),
      rectClip_(clip.rectCount() <= 1),
      rop2_(rop2),
      color_(color),
      gapColor_(gapColor),
      gaps_(opaqueGaps),
      dashes_(DashesOf(penStyle)) {}

void LinePainter::Plot(int64_t x, int64_t y, int64_t step) {
  bool on = dashes_.empty() || dashes_[size_t((phase_ + step) % int64_t(dashes_.size()))];
  if (!on && !gaps_) return;
  if (x < box_.left() || x > box_.right() || y < box_.top() || y > box_.bottom()) return;
  if (!rectClip_ && !clip_.contains(QPoint(int(x), int(y)))) return;
  auto* px = reinterpret_cast<uint32_t*>(image_.scanLine(int(y))) + x;
  *px = 0xFF000000u | Rop2(rop2_, on ? color_ : gapColor_, *px & 0xFFFFFF);
}

void LinePainter::Point(P64 p) {
  Plot(p.x, p.y, 0);
  ++phase_;
}

void LinePainter::Segment(P64 a, P64 b) {
  int64_t dx = b.x - a.x, dy = b.y - a.y;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int64_t n = std::max(adx, ady);
  if (n == 0 || box_.isEmpty()) return;
  int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  bool xMajor = adx >= ady;
  // Only the steps whose major coordinate falls inside the clip box are visited.
  int64_t lo = xMajor ? box_.left() : box_.top(), hi = xMajor ? box_.right() : box_.bottom();
  int64_t start = xMajor ? a.x : a.y, s = xMajor ? sx : sy;
  // Turns the box limits into step numbers: from x = -5 to the right with the box starting at 0,
  // the first step is 5. The limit n - 1 leaves out the end point.
  int64_t i0 = s > 0 ? lo - start : start - hi, i1 = s > 0 ? hi - start : start - lo;
  i0 = std::max<int64_t>(i0, 0), i1 = std::min<int64_t>(i1, n - 1);
  int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  for (int64_t i = i0; i <= i1; ++i) {
    // The minor offset is i * minor / major rounded to the nearest, halves up. From (0, 0) to (4,
    // 2) the rows are 0, 1, 1, 2. As each step is computed on its own, clipping does not shift the
    // line's pixels.
    int64_t m = FloorDiv(i128(2) * i * minor + major, i128(2) * major);
    int64_t x = xMajor ? a.x + sx * i : a.x + sx * m;
    int64_t y = xMajor ? a.y + sy * m : a.y + sy * i;
    Plot(x, y, i);
  }
  // The phase advances by the full length, clipped steps included, so the dashes do not depend on
  // the clip.
  phase_ = dashes_.empty() ? 0 : (phase_ + n) % int64_t(dashes_.size());
}

QRegion ScaledPolygonPixels(const std::vector<std::vector<P64>>& figures, bool winding, int64_t scale,
                            const QRect& bounds) {
  int64_t t = INT64_MAX, b = INT64_MIN;
  for (const auto& f : figures)
    for (const P64& p : f) t = std::min(t, p.y), b = std::max(b, p.y);
  if (t > b || bounds.isEmpty()) return QRegion();
  int64_t y0 = std::max<int64_t>(FloorDiv(t, scale), bounds.top());
  int64_t y1 = std::min<int64_t>(FloorDiv(b, scale), bounds.bottom());
  struct Cross {
    int64_t x;
    int dir;
  };
  std::vector<Cross> cross;
  std::vector<QRect> rects;
  for (int64_t y = y0; y <= y1; ++y) {
    cross.clear();
    i128 Y = (i128(y) * 2 + 1) * scale;  // the row's centre, doubled
    for (const auto& f : figures) {
      for (size_t i = 0; i < f.size(); ++i) {
        const P64& p = f[i];
        const P64& q = f[(i + 1) % f.size()];
        i128 py = i128(p.y) * 2, qy = i128(q.y) * 2;
        // An edge counts only if its ends lie on different sides of the row's centre, with an end
        // exactly on it counted as above. A vertex shared by two edges is thus not counted twice
        // in passing, and horizontal edges drop out.
        if ((py <= Y) == (qy <= Y)) continue;
        i128 den = qy - py;
        i128 num = (i128(p.x) * 2 - scale) * den + (Y - py) * (i128(q.x) * 2 - i128(p.x) * 2);
        // The negated floor is a ceiling: the first pixel whose centre is at or right of the
        // crossing. At scale 1 a vertical edge at x = 3 gives 2.5, rounded up to 3.
        cross.push_back({-FloorDiv(-num, den * 2 * scale), qy > py ? 1 : -1});
      }
    }
    std::sort(cross.begin(), cross.end(), [](const Cross& u, const Cross& v) { return u.x < v.x; });
    int wind = 0;
    for (size_t i = 0; i + 1 < cross.size(); ++i) {
      wind += winding ? cross[i].dir : 1;
      bool inside = winding ? wind != 0 : (wind & 1);
      int64_t x0 = std::max<int64_t>(cross[i].x, bounds.left());
      // The pixel at the next crossing belongs to the span after it, so edges at 3 and 7 fill 3 to
      // 6 and neighbouring shapes share no pixels.
      int64_t x1 = std::min<int64_t>(cross[i + 1].x - 1, bounds.right());
      if (inside && x0 <= x1) rects.emplace_back(int(x0), int(y), int(x1 - x0 + 1), 1);
    }
  }
  QRegion out;
  if (!rects.empty()) out.setRects(rects.data(), int(rects.size()));
  return out;
}

}  // namespace gdi
