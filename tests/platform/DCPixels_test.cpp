// Pixels of the drawing calls on an off-screen context, against pixels worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/gdi/MemoryDC.h"
#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

// Draws shapes, lines, hatches, regions and text backgrounds into an off-screen bitmap and
// compares the result with colours computed separately for each pixel. A PixelCase pairs a draw
// function with an expect function; PagePixelsMatch runs the first on a fresh white Surface and
// asks the second about every device pixel. One table runs under the text mapping, another under a
// 1268 x 1014 page mapped to 800 x 600. The remaining tests check coordinate conversion and the
// int32 limits directly, without the tables.
constexpr COLORREF W = RGB(255, 255, 255), K = RGB(0, 0, 0), R = RGB(255, 0, 0), B = RGB(0, 0, 255),
                   Y = RGB(255, 255, 0), G = RGB(0, 128, 0);

// A white bitmap in a memory context.
struct Surface {
  Surface(int w, int h) : bitmap(w, h), dc(bitmap), width(w), height(h) {
    TBrush white(W);
    // Runs before a test sets any mapping, so w and h are plain pixels here and the white covers
    // the whole bitmap.
    dc.FillRect(TRect(0, 0, w, h), white);
  }
  COLORREF At(int x, int y) const {
    auto px = bitmap.GetPixels();
    // Pixels lie row by row from the top, without padding. Each word has red in bits 16 to 23 and
    // blue in the low byte, the reverse of a COLORREF, so the bytes are regrouped through RGB. The
    // coordinates are not checked; the caller has to stay inside the bitmap.
    uint32_t p = px[size_t(y) * width + x];
    return RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  }
  std::vector<uint32_t> All() const { return bitmap.GetPixels(); }
  // Has to stay declared before dc: members are constructed in this order, dc is built on the
  // bitmap, and it is destroyed before the bitmap goes.
  TBitmap bitmap;
  TMemoryDC dc;
  int width, height;
};

// The two functions use different units: draw works in logical coordinates under the mapping the
// runner has set, expect is asked about device pixels. Since each case gets a new Surface, draw
// may leave colours, modes or clipping changed.
struct PixelCase {
  const char* name;
  std::function<void(TDC&)> draw;
  std::function<COLORREF(int, int)> expect;  // worked out by hand
};

void PagePixelsMatch(const PixelCase& c, int w, int h, bool pageMapping) {
  Surface s(w, h);
  // Comes after the Surface has painted itself white. Under this mapping the same white fill would
  // reach only 800 * 800 / 1268 = 504.7, so 505 of the 800 columns.
  if (pageMapping) {
    s.dc.SetMapMode(MM_ANISOTROPIC);
    s.dc.SetWindowExt(TSize(1268, 1014));
    s.dc.SetViewportExt(TSize(w, h));
  }
  c.draw(s.dc);
  // Reads the image once for the whole comparison, where At would fetch the pixels again for each
  // of up to 480000 positions.
  auto px = s.All();
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = px[size_t(y) * w + x];
      COLORREF got = RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
      COLORREF want = c.expect(x, y);
      // The increment runs only on a mismatch, so wrong counts them all while just the first five
      // are printed. The colours appear in hex as COLORREF values with red in the low byte: pure
      // red prints as ff.
      if (got != want && wrong++ < 5)
        ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") is " << std::hex << got << ", want "
                      << want;
    }
  EXPECT_EQ(wrong, 0) << c.name;
}

// Left and top belong to the box, right and bottom do not, as with a GDI rectangle. A reversed or
// empty box contains nothing.
bool In(int x, int y, int l, int t, int r, int b) {
  return x >= l && x < r && y >= t && y < b;
}

class DCPixels : public ::testing::Test {
 protected:
  TempRegistry registry_;
  TApplication app_{"Test"};
};

TEST_F(DCPixels, ShapesPensBrushesAndHatchesUnderTheTextMapping) {
  auto redBox = [](TDC& dc, int l, int t, int r, int b) {
    TBrush red(R);
    dc.SelectObject(red);
    dc.Rectangle(l, t, r, b);
    // Puts the earlier brush back while red is still alive; red is destroyed when the lambda
    // returns and should not be selected at that point.
    dc.RestoreBrush();
  };
  auto frame = [](int x, int y) {  // Rectangle (2, 3)-(10, 8): outline to 9, 7, red inside
    if (!In(x, y, 2, 3, 10, 8)) return W;
    // With right and bottom exclusive, the one-pixel outline of (2, 3)-(10, 8) sits on columns 2
    // and 9 and rows 3 and 7.
    return (x == 2 || x == 9 || y == 3 || y == 7) ? K : R;
  };
  const PixelCase cases[] = {
      {"rectangle", [&](TDC& dc) { redBox(dc, 2, 3, 10, 8); }, frame},
      {"rectangle, corners reversed", [&](TDC& dc) { redBox(dc, 10, 8, 2, 3); }, frame},
      {"rectangle, null pen: fill to right - 1, bottom - 1",
       [&](TDC& dc) {
         // Without a pen the last column and row are not handed over to the brush: the fill covers
         // x 2 to 8 and y 3 to 6, one less than the outlined box each way.
         dc.SelectStockObject(NULL_PEN);
         redBox(dc, 2, 3, 10, 8);
       },
       [](int x, int y) { return In(x, y, 2, 3, 9, 7) ? R : W; }},
      {"rectangle, hollow brush",
       [](TDC& dc) {
         dc.SelectStockObject(HOLLOW_BRUSH);
         dc.Rectangle(2, 3, 10, 8);
       },
       [&](int x, int y) { return frame(x, y) == K ? K : W; }},
      {"rectangle, inside-frame pen 3 wide, inside the box",
       [&](TDC& dc) {
         // An inside-frame pen grows inward from the box, so three pixels go on each side and red
         // is left in x 5 to 10, y 5 to 8.
         TPen wide(B, 3, PS_INSIDEFRAME);
         dc.SelectObject(wide);
         redBox(dc, 2, 2, 14, 12);
         dc.RestorePen();
       },
       [](int x, int y) { return !In(x, y, 2, 2, 14, 12) ? W
                                 : In(x, y, 5, 5, 11, 9) ? R
                                                         : B; }},
      {"rectangle, solid pen 3 wide, centred on the outline with round corners",
       [&](TDC& dc) {
         TPen wide(B, 3);
         dc.SelectObject(wide);
         redBox(dc, 2, 2, 14, 12);
         dc.RestorePen();
       },
       [](int x, int y) {
         // distance from the pixel centre to the line through the border pixels 2.5 .. 13.5, 2.5 .. 11.5
         double px = x + 0.5, py = y + 0.5;
         // How far the pixel centre lies outside the centre line on each axis, or 0 when it is
         // within the span. Both are positive only beyond a corner, where the Euclidean distance
         // below produces the rounding.
         double dx = std::max({2.5 - px, 0.0, px - 13.5}), dy = std::max({2.5 - py, 0.0, py - 11.5});
         double d = (dx > 0 || dy > 0) ? std::sqrt(dx * dx + dy * dy)
                                       : std::min({px - 2.5, 13.5 - px, py - 2.5, 11.5 - py});
         // Half of the three-pixel width. On row 5, columns 1 to 3 are at distances 1, 0 and 1 and
         // turn blue, while column 4 is at 2 and stays red. The corner pixel (1, 1) is at 1.41, so
         // it is just included.
         if (d < 1.5) return B;
         return In(x, y, 3, 3, 13, 11) ? R : W;
       }},
      {"fill rect",
       [](TDC& dc) {
         TBrush red(R);
         dc.FillRect(TRect(2, 3, 10, 8), red);
       },
       [](int x, int y) { return In(x, y, 2, 3, 10, 8) ? R : W; }},
      {"fill rect reversed fills nothing",
       [](TDC& dc) {
         TBrush red(R);
         // Unlike Rectangle, which accepts its corners in either order, FillRect treats a reversed
         // box as empty.
         dc.FillRect(TRect(10, 8, 2, 3), red);
       },
       [](int, int) { return W; }},
      {"frame rect",
       [](TDC& dc) {
         TBrush blue(B);
         // The frame is painted with the brush, not the pen, and lies wholly inside the box; the
         // interior is left alone.
         dc.FrameRect(TRect(2, 3, 10, 8), blue);
       },
       [](int x, int y) { return In(x, y, 2, 3, 10, 8) && !In(x, y, 3, 4, 9, 7) ? B : W; }},
      {"invert rect", [](TDC& dc) { dc.InvertRect(TRect(1, 1, 5, 4)); },
       [](int x, int y) { return In(x, y, 1, 1, 5, 4) ? K : W; }},
      {"horizontal hatch, opaque: gaps in the background colour",
       [](TDC& dc) {
         // The background mode is still opaque here, so this colour fills the pixels between the
         // hatch lines. The next case switches to transparent and finds them still white.
         dc.SetBkColor(Y);
         TBrush hatch(B, HS_HORIZONTAL);
         dc.FillRect(TRect(0, 0, 24, 16), hatch);
       },
       [](int, int y) { return y % 8 == 0 ? B : Y; }},
      {"vertical hatch, transparent: gaps untouched",
       [](TDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         TBrush hatch(B, HS_VERTICAL);
         dc.FillRect(TRect(0, 0, 24, 16), hatch);
       },
       [](int x, int) { return x % 8 == 0 ? B : W; }},
      {"diagonal cross hatch in device pixels",
       [](TDC& dc) {
         dc.SetBkColor(RGB(128, 128, 128));
         TBrush hatch(K, HS_DIAGCROSS);
         // The box starts at (3, 2) on purpose: the pattern is counted from the device origin, not
         // from the corner of the box.
         dc.FillRect(TRect(3, 2, 20, 14), hatch);
       },
       [](int x, int y) {
         if (!In(x, y, 3, 2, 20, 14)) return W;
         // The first term is the falling diagonal, the second the rising one. x - y goes down to 3
         // - 13 = -10; adding 64, a multiple of 8, keeps it positive without changing the
         // remainder. Pixel (3, 4) is on a line because 7 % 8 is 7.
         return ((x - y + 64) % 8 == 0 || (x + y) % 8 == 7) ? K : RGB(128, 128, 128);
       }},
      {"solid line leaves out its last point",
       [](TDC& dc) {
         dc.MoveTo(2, 5);
         dc.LineTo(12, 5);
       },
       [](int x, int y) { return (y == 5 && x >= 2 && x < 12) ? K : W; }},
      {"diagonal line rounds halves down the minor axis",
       [](TDC& dc) {
         dc.MoveTo(0, 0);
         dc.LineTo(8, 4);
       },
       [](int x, int y) {
         // The exact height is x / 2. At x = 1 it is 0.5 and goes to 1, at x = 7 it is 3.5 and
         // goes to 4. The end point (8, 4) is not drawn, hence eight entries; x < 8 is tested
         // first to keep the index in range.
         static const int ys[8] = {0, 1, 1, 2, 2, 3, 3, 4};
         return (x < 8 && y == ys[x]) ? K : W;
       }},
      {"dashed pen, opaque: 18 on, 6 off, gaps in the background colour",
       [](TDC& dc) {
         TPen dash(B, 1, PS_DASH);
         dc.SelectObject(dash);
         dc.SetBkColor(G);
         dc.MoveTo(0, 5);
         // 24 pixels are exactly one period of 18 + 6, with the pattern starting at the first
         // point of the line.
         dc.LineTo(24, 5);
         dc.RestorePen();
       },
       [](int x, int y) { return y != 5 ? W : (x % 24 < 18 ? B : G); }},
      {"dotted pen, transparent: 3 on, 3 off",
       [](TDC& dc) {
         // Width 0 asks for the thinnest pen, one device pixel. The transparent mode below leaves
         // the gaps white, where the dashed case paints them.
         TPen dot(K, 0, PS_DOT);
         dc.SelectObject(dot);
         dc.SetBkMode(TRANSPARENT);
         dc.MoveTo(0, 2);
         dc.LineTo(24, 2);
         dc.RestorePen();
       },
       [](int x, int y) { return (y == 2 && x % 6 < 3) ? K : W; }},
      {"null pen draws no line",
       [](TDC& dc) {
         dc.SelectStockObject(NULL_PEN);
         dc.MoveTo(0, 2);
         dc.LineTo(24, 2);
       },
       [](int, int) { return W; }},
      {"polygon: outline and fill",
       [](TDC& dc) {
         TBrush red(R);
         dc.SelectObject(red);
         // Polygon vertices are pixels on the outline, so column 12 and row 10 are drawn. A
         // Rectangle with the same right and bottom would stop at 11 and 9.
         TPoint pts[] = {{2, 2}, {12, 2}, {12, 10}, {2, 10}};
         dc.Polygon(pts, 4);
         dc.RestoreBrush();
       },
       [](int x, int y) {
         if (!In(x, y, 2, 2, 13, 11)) return W;
         return (x == 2 || x == 12 || y == 2 || y == 10) ? K : R;
       }},
      {"ellipse: inside the box to right - 1",
       [](TDC& dc) {
         TBrush red(R);
         dc.SelectObject(red);
         dc.Ellipse(0, 0, 11, 11);
         dc.RestoreBrush();
       },
       [](int x, int y) {
         // centre 5.5, 5.5, half axes 5.5: a pixel is inside when its centre is
         double dx = (x + 0.5 - 5.5) / 5.5, dy = (y + 0.5 - 5.5) / 5.5;
         if (dx * dx + dy * dy > 1) return W;
         auto in = [](int u, int v) {
           double a = (u + 0.5 - 5.5) / 5.5, b = (v + 0.5 - 5.5) / 5.5;
           return u >= 0 && v >= 0 && a * a + b * b <= 1;
         };
         // An inside pixel with an outside neighbour on any of four sides belongs to the outline.
         // Pixel (0, 5) is inside, as (5 / 5.5) squared is 0.83, but (-1, 5) is not, so it is
         // black.
         bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
         return edge ? K : R;
       }},
      {"round rectangle: corners cut by the corner ellipse",
       [](TDC& dc) {
         dc.SelectStockObject(NULL_PEN);
         TBrush red(R);
         dc.SelectObject(red);
         dc.RoundRect(2, 2, 23, 15, 8, 8);  // box to 22, 14 without a pen
         dc.RestoreBrush();
       },
       [](int x, int y) {
         if (!In(x, y, 2, 2, 22, 14)) return W;
         // corner ellipses of 8 x 8 at the four corners of the box 2..22 x 2..14
         double cx = x < 6 ? 6 : x >= 18 ? 18 : x + 0.5, cy = y < 6 ? 6 : y >= 10 ? 10 : y + 0.5;
         double dx = (x + 0.5 - cx) / 4, dy = (y + 0.5 - cy) / 4;
         return dx * dx + dy * dy <= 1 ? R : W;
       }},
      {"nested squares, alternate fill: a hole",
       [](TDC& dc) {
         dc.SelectStockObject(NULL_PEN);
         dc.SelectStockObject(BLACK_BRUSH);
         // Both squares run in the same direction. A point in the inner one is enclosed twice: an
         // even number leaves a hole under ALTERNATE, while a winding number of 2 is not zero and
         // is filled under WINDING.
         TPoint pts[] = {{2, 2}, {14, 2}, {14, 14}, {2, 14}, {5, 5}, {11, 5}, {11, 11}, {5, 11}};
         int counts[] = {4, 4};
         dc.SetPolyFillMode(ALTERNATE);
         dc.PolyPolygon(pts, counts, 2);
       },
       [](int x, int y) { return In(x, y, 2, 2, 14, 14) && !In(x, y, 5, 5, 11, 11) ? K : W; }},
      {"nested squares, winding fill: no hole",
       [](TDC& dc) {
         dc.SelectStockObject(NULL_PEN);
         dc.SelectStockObject(BLACK_BRUSH);
         TPoint pts[] = {{2, 2}, {14, 2}, {14, 14}, {2, 14}, {5, 5}, {11, 5}, {11, 11}, {5, 11}};
         int counts[] = {4, 4};
         dc.SetPolyFillMode(WINDING);
         dc.PolyPolygon(pts, counts, 2);
       },
       [](int x, int y) { return In(x, y, 2, 2, 14, 14) ? K : W; }},
      {"an elliptic region covers exactly what Ellipse paints in the same box",
       [](TDC& dc) {
         // Uses the box of the ellipse case above, and the expectation is that case's inside test
         // without the outline step, so both have to cover the same pixels.
         TRegion rgn(TRect(0, 0, 11, 11), TRegion::Ellipse);
         TBrush black(K);
         dc.FillRgn(rgn, black);
       },
       [](int x, int y) {
         double dx = (x + 0.5 - 5.5) / 5.5, dy = (y + 0.5 - 5.5) / 5.5;
         return dx * dx + dy * dy <= 1 ? K : W;
       }},
      {"R2_NOT inverts the line whatever the pen colour",
       [](TDC& dc) {
         TPen red(R);
         dc.SelectObject(red);
         dc.SetROP2(R2_NOT);
         dc.MoveTo(1, 1);
         dc.LineTo(1, 9);
         dc.RestorePen();
       },
       [](int x, int y) { return (x == 1 && y >= 1 && y < 9) ? K : W; }},
      {"R2_XORPEN: white xor red is cyan",
       [](TDC& dc) {
         TPen red(R);
         dc.SelectObject(red);
         // ffffff xor ff0000 leaves 00ffff. Painting the same line again would restore the white.
         dc.SetROP2(R2_XORPEN);
         dc.MoveTo(0, 3);
         dc.LineTo(5, 3);
         dc.RestorePen();
       },
       [](int x, int y) { return (y == 3 && x < 5) ? RGB(0, 255, 255) : W; }},
      {"focus rect: every other pixel of the frame inverted",
       [](TDC& dc) { dc.DrawFocusRect(TRect(2, 2, 9, 7)); },
       [](int x, int y) {
         bool frame = In(x, y, 2, 2, 9, 7) && !In(x, y, 3, 3, 8, 6);
         // The pattern follows x + y in device pixels: (2, 2) has the sum 4 and is inverted, its
         // neighbour (3, 2) has 5 and is untouched.
         return (frame && (x + y) % 2 == 0) ? K : W;
       }},
      {"clip rect limits every call",
       [](TDC& dc) {
         // Has to come before the drawing, as clipping affects later calls only. The line follows
         // the fill so that row 5 ends up black over the red.
         dc.IntersectClipRect(TRect(4, 4, 8, 8));
         TBrush red(R);
         dc.FillRect(TRect(0, 0, 24, 16), red);
         dc.MoveTo(0, 5);
         dc.LineTo(24, 5);
       },
       [](int x, int y) { return !In(x, y, 4, 4, 8, 8) ? W
                                 : y == 5              ? K
                                                       : R; }},
  };
  for (const PixelCase& c : cases) PagePixelsMatch(c, 24, 16, false);
}

// The page canvas (1268 x 1014) onto 800 x 600: no scale divides evenly.
// x: 100 -> 63.09 -> 63, 200 -> 126.18 -> 126, 300 -> 189.27 -> 189;
// y: 100 -> 59.17 -> 59, 150 -> 88.76 -> 89.
TEST_F(DCPixels, PageMappingOnAClientThatDoesNotDivideEvenly) {
  const PixelCase cases[] = {
      {"adjacent fill rects share their edge exactly",
       [](TDC& dc) {
         TBrush red(R), blue(B);
         // Every edge is converted from its own coordinate, so the right edge of one box and the
         // left edge of the next both become 126, with no gap and no overlap.
         dc.FillRect(TRect(100, 100, 200, 150), red);
         dc.FillRect(TRect(200, 100, 300, 150), blue);
       },
       [](int x, int y) { return In(x, y, 63, 59, 126, 89)    ? R
                                 : In(x, y, 126, 59, 189, 89) ? B
                                                              : W; }},
      {"a region covers the pixels of the same rectangle",
       [](TDC& dc) {
         TBrush red(R);
         // The region is built in logical units without a context; the mapping is applied when
         // FillRgn paints it.
         TRegion rgn(TRect(100, 100, 200, 150));
         dc.FillRgn(rgn, red);
       },
       [](int x, int y) { return In(x, y, 63, 59, 126, 89) ? R : W; }},
      {"rectangle outline on the mapped box, pen one device pixel",
       [](TDC& dc) {
         dc.SelectStockObject(HOLLOW_BRUSH);
         // The pen stays one pixel wide inside the mapped box x 63 to 126, y 59 to 89, so the last
         // border column is 125 and the last row 88.
         dc.Rectangle(100, 100, 200, 150);
       },
       [](int x, int y) {
         if (!In(x, y, 63, 59, 126, 89)) return W;
         return (x == 63 || x == 125 || y == 59 || y == 88) ? K : W;
       }},
      {"hatch stays 8 device pixels under the mapping",
       [](TDC& dc) {
         TBrush hatch(B, HS_HORIZONTAL);
         dc.SetBkColor(Y);
         dc.FillRect(TRect(100, 100, 200, 150), hatch);
       },
       [](int x, int y) { return !In(x, y, 63, 59, 126, 89) ? W : (y % 8 == 0 ? B : Y); }},
      {"invert rect on the mapped box", [](TDC& dc) { dc.InvertRect(TRect(100, 100, 200, 150)); },
       [](int x, int y) { return In(x, y, 63, 59, 126, 89) ? K : W; }},
      {"frame rect: one device pixel on the mapped box",
       [](TDC& dc) {
         TBrush blue(B);
         dc.FrameRect(TRect(100, 100, 200, 150), blue);
       },
       [](int x, int y) { return In(x, y, 63, 59, 126, 89) && !In(x, y, 64, 60, 125, 88) ? B : W; }},
      {"ellipse on the mapped box 63, 59 to 189, 154",
       [](TDC& dc) {
         TBrush red(R);
         dc.SelectObject(red);
         dc.Ellipse(100, 100, 300, 260);  // 260 -> 153.85 -> 154
         dc.RestoreBrush();
       },
       [](int x, int y) {
         auto in = [](int u, int v) {
           // The box gives the centre ((63 + 189) / 2, (59 + 154) / 2) = (126, 106.5) and the half
           // axes 63 and 47.5. Column 63 on row 106 is just inside at 0.98, column 62 just outside
           // at 1.02.
           double a = (u + 0.5 - 126) / 63, b = (v + 0.5 - 106.5) / 47.5;
           return a * a + b * b <= 1;
         };
         if (!in(x, y)) return W;
         return (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1)) ? K : R;
       }},
      {"polygon without a pen fills the mapped square",
       [](TDC& dc) {
         dc.SelectStockObject(NULL_PEN);
         dc.SelectStockObject(BLACK_BRUSH);
         TPoint pts[] = {{100, 100}, {300, 100}, {300, 260}, {100, 260}};
         dc.Polygon(pts, 4);
       },
       [](int x, int y) { return In(x, y, 63, 59, 189, 154) ? K : W; }},
      {"dashed pen keeps 18 on, 6 off in device pixels",
       [](TDC& dc) {
         TPen dash(B, 1, PS_DASH);
         dc.SelectObject(dash);
         dc.SetBkColor(G);
         dc.MoveTo(0, 200);  // y 200 -> 118.34 -> 118
         // Logical 1268 is device 800, so the line crosses the full width: 33 periods of 24 make
         // 792, and the last 8 pixels begin another dash.
         dc.LineTo(1268, 200);
         dc.RestorePen();
       },
       [](int x, int y) { return y != 118 ? W : (x % 24 < 18 ? B : G); }},
      {"XOR pen line under the mapping",
       [](TDC& dc) {
         TPen red(R);
         dc.SelectObject(red);
         dc.SetROP2(R2_XORPEN);
         dc.MoveTo(100, 100);
         dc.LineTo(100, 150);  // x 63, y 59 to 88 (89 left out)
         dc.RestorePen();
       },
       [](int x, int y) { return (x == 63 && y >= 59 && y < 89) ? RGB(0, 255, 255) : W; }},
      {"opaque text rectangle fills exactly the mapped box",
       [](TDC& dc) {
         dc.SetBkColor(Y);
         TRect r(100, 100, 200, 150);
         // With a length of 0 there are no characters to draw, so the background rectangle is the
         // only thing painted.
         dc.ExtTextOut(100, 100, ETO_OPAQUE, &r, "", 0);
       },
       [](int x, int y) { return In(x, y, 63, 59, 126, 89) ? Y : W; }},
  };
  for (const PixelCase& c : cases) PagePixelsMatch(c, 800, 600, true);
}

TEST_F(DCPixels, ConversionRuleIsPinned) {
  Surface s(8, 8);
  TDC& dc = s.dc;
  ASSERT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
  ASSERT_TRUE(dc.SetWindowExt(TSize(1268, 1014)));
  ASSERT_TRUE(dc.SetViewportExt(TSize(800, 600)));
  struct {
    TPoint in, out;
  } rows[] = {
      {{0, 0}, {0, 0}},       {{1268, 1014}, {800, 600}}, {{634, 507}, {400, 300}},
      {{100, 150}, {63, 89}}, {{1, 1}, {1, 1}},           {{-1, -1}, {-1, -1}},
      {{2, 2}, {1, 1}},       {{-2, -2}, {-1, -1}},       {{1267, 1013}, {799, 599}},
  };
  for (auto& r : rows) {
    TPoint p = r.in;
    // Multiplies before dividing and rounds once at the end: 1267 * 800 / 1268 = 799.37 gives 799
    // and 1013 * 600 / 1014 = 599.41 gives 599, so the last logical unit stays inside the client.
    dc.LPtoDP(&p);
    EXPECT_EQ(p, r.out) << r.in.x << "," << r.in.y;
  }
  // Halves go up, on both sides of zero: 1/2 gives 1, -1/2 gives 0.
  dc.SetWindowExt(TSize(2, 2));
  dc.SetViewportExt(TSize(1, 1));
  TPoint half[] = {{1, -1}, {3, -3}};
  // 3 / 2 = 1.5 goes up to 2 and -3 / 2 = -1.5 goes up to -1. Rounding away from zero would give
  // -2 and make shapes change size when they cross the origin.
  dc.LPtoDP(half, 2);
  EXPECT_EQ(half[0], TPoint(1, 0));
  EXPECT_EQ(half[1], TPoint(2, -1));
  // Device to logical is the same rule the other way.
  dc.SetWindowExt(TSize(1268, 1014));
  dc.SetViewportExt(TSize(800, 600));
  TPoint back(63, 89);
  // The extents swap roles: 63 * 1268 / 800 = 99.86 gives 100 and 89 * 1014 / 600 = 150.41 gives
  // 150.
  dc.DPtoLP(&back);
  EXPECT_EQ(back, TPoint(100, 150));
  // Origins: device = vo + rule(logical - wo).
  dc.SetWindowOrg(TPoint(10, 20));
  dc.SetViewportOrg(TPoint(5, 7));
  TPoint o(10, 20);
  dc.LPtoDP(&o);
  EXPECT_EQ(o, TPoint(5, 7));
}

TEST_F(DCPixels, ZeroExtentFailsAndIsotropicKeepsBothScalesEqual) {
  Surface s(8, 8);
  TDC& dc = s.dc;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(TSize(100, 50));
  EXPECT_FALSE(dc.SetWindowExt(TSize(0, 5)));
  EXPECT_FALSE(dc.SetViewportExt(TSize(5, 0)));
  // A refused call leaves the earlier extents in force; the viewport still has the 1 x 1 it had on
  // entering the mode.
  EXPECT_EQ(dc.GetWindowExt(), TSize(100, 50));
  EXPECT_EQ(dc.GetViewportExt(), TSize(1, 1));
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(TSize(100, 100));
  dc.SetViewportExt(TSize(200, -100));
  // Width would scale by 2 and height by 1, so the width is cut to the smaller scale. Only
  // magnitudes are compared, and the minus sign survives.
  EXPECT_EQ(dc.GetViewportExt(), TSize(100, -100));
  // Fixed modes ignore extents.
  dc.SetMapMode(MM_TEXT);
  EXPECT_TRUE(dc.SetWindowExt(TSize(7, 7)));
  TPoint p(3, 4);
  dc.LPtoDP(&p);
  EXPECT_EQ(p, TPoint(3, 4));
}

TEST_F(DCPixels, Int32ExtremesNeverOverflow) {
  Surface s(16, 8);
  TDC& dc = s.dc;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(TSize(1268, 1014));
  dc.SetViewportExt(TSize(16, 8));
  TPoint far[] = {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}};
  ASSERT_TRUE(dc.LPtoDP(far, 2));
  // 2147483647 * 16 / 1268 = 27097585.4 -> 27097585; -2147483648 * 8 / 1014 = -16942671.8 -> -16942672
  EXPECT_EQ(far[0], TPoint(27097585, -16942672));
  TBrush red(R);
  dc.SelectObject(red);
  EXPECT_TRUE(dc.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_EQ(s.At(8, 4), R);
  TPoint tri[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}};
  EXPECT_TRUE(dc.Polygon(tri, 3));
  dc.MoveTo(INT32_MIN, INT32_MIN);
  EXPECT_TRUE(dc.LineTo(INT32_MAX, INT32_MAX));
  TRegion rgn(tri, 3, WINDING);
  // Inside means y <= x for this triangle: the first point is near its right edge, the second near
  // the opposite, empty corner.
  EXPECT_TRUE(rgn.Contains(TPoint(INT32_MAX - 1, 0)));
  EXPECT_FALSE(rgn.Contains(TPoint(INT32_MIN, INT32_MAX - 1)));
  EXPECT_TRUE(dc.FillRgn(rgn, red));
  dc.OffsetViewportOrg(TPoint(INT32_MAX, INT32_MAX));
  dc.OffsetViewportOrg(TPoint(INT32_MAX, INT32_MAX));  // clamped, never wrapped
  // The first offset already reaches the limit from 0; the second would make 4294967294, which
  // does not fit and is held at INT32_MAX.
  EXPECT_EQ(dc.GetViewportOrg(), TPoint(INT32_MAX, INT32_MAX));
}

}  // namespace

namespace {

// Every drawing call with coordinates at the int32 extremes, under mappings that magnify and
// shrink: nothing wraps (the sanitizer run checks), nothing hangs, and what is drawn stays in the image.
TEST_F(DCPixels, EveryCallTakesTheInt32Extremes) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  TPoint pts[] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {0, 0}, {hi, 0}, {0, hi}};
  // Splits the seven points of pts into a triangle and a quadrilateral, so PolyPolygon reads
  // exactly the array and no further.
  int counts[] = {3, 4};
  TRect all(lo, lo, hi, hi), back(hi, hi, lo, lo);
  std::function<void(TDC&)> calls[] = {
      [&](TDC& dc) { dc.Rectangle(all); },
      [&](TDC& dc) { dc.Rectangle(back); },
      [&](TDC& dc) { dc.Ellipse(all); },
      [&](TDC& dc) { dc.RoundRect(all, TSize(hi, hi)); },
      [&](TDC& dc) { dc.Polygon(pts, 7); },
      [&](TDC& dc) { dc.PolyPolygon(pts, counts, 2); },
      [&](TDC& dc) { dc.Polyline(pts, 7); },
      [&](TDC& dc) { dc.PolyBezier(pts, 7); },
      [&](TDC& dc) { dc.Arc(all, pts[1], pts[3]); },
      [&](TDC& dc) { dc.Pie(all, pts[1], pts[3]); },
      [&](TDC& dc) { dc.Chord(all, pts[0], pts[2]); },
      [&](TDC& dc) {
        // Half of this width is added around points that are already at the limits, so the widened
        // outline goes beyond int32 too.
        TPen wide(RGB(0, 0, 255), hi);
        dc.SelectObject(wide);
        dc.Polyline(pts, 7);
        dc.RestorePen();
      },
      [&](TDC& dc) {
        TPen dash(RGB(0, 0, 255), 1, PS_DASH);
        dc.SelectObject(dash);
        dc.MoveTo(lo, lo);
        // One to one, this diagonal spans about 4.29 billion pixels on each axis. Walking the dash
        // pattern from its far end would show up as a hang.
        dc.LineTo(hi, hi);
        dc.LineTo(lo, hi);
        dc.RestorePen();
      },
      [&](TDC& dc) { dc.FillSolidRect(all, RGB(1, 2, 3)); },
      [&](TDC& dc) { dc.InvertRect(all); },
      [&](TDC& dc) { dc.DrawFocusRect(all); },
      [&](TDC& dc) {
        // The call shrinks the rectangle it is given, and the lambdas capture all by reference, so
        // it works on a copy.
        TRect r = all;
        dc.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
      },
      [&](TDC& dc) { dc.PatBlt(lo, lo, hi, hi, PATINVERT); },
      [&](TDC& dc) {
        TBrush b(RGB(9, 9, 9));
        dc.FrameRect(all, b);
        TRegion rgn(pts, 7, WINDING);
        dc.FillRgn(rgn, b);
        dc.FrameRgn(rgn, b, TSize(hi, hi));
        dc.InvertRgn(rgn);
      },
      [&](TDC& dc) {
        dc.TextOut(lo, hi, "extreme");
        dc.ExtTextOut(hi, lo, ETO_OPAQUE | ETO_CLIPPED, &all, "extreme");
        TRect r = all;
        dc.DrawText("extreme", -1, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // DT_CALCRECT measures the text and moves the rectangle's edges instead of drawing.
        // Starting at the far corner, width and height have no room left below INT32_MAX.
        TRect calc(hi, hi, hi, hi);
        dc.DrawText("extreme", -1, calc, DT_CALCRECT);
      },
      [&](TDC& dc) {
        TBitmap src(4, 4);
        TMemoryDC s(src);
        dc.BitBlt(lo, lo, hi, hi, s, lo, lo, SRCCOPY);
        // The source size is negative, which mirrors the source, and starts from the opposite
        // extreme, so source and destination run in opposite directions.
        dc.StretchBlt(lo, lo, hi, hi, s, hi, hi, lo, lo, SRCINVERT);
        dc.StretchBitmap(lo, lo, hi, hi, src, lo, lo, hi, hi);
      },
      [&](TDC& dc) {
        dc.BeginPath();
        dc.Polygon(pts, 7);
        dc.Ellipse(all);
        dc.EndPath();
        dc.FillPath();
        dc.IntersectClipRect(all);
        dc.OffsetClipRgn(TPoint(hi, lo));
        dc.ExcludeClipRect(back);
        dc.SetPixel(hi, lo, 0);
        dc.GetPixel(lo, hi);
      },
  };
  struct Mapping {
    // The third entry multiplies coordinates by INT32_MAX, the fourth divides them by about
    // 2147483648 and flips y through its negative window height.
    TSize window, viewport;
  } mappings[] = {{{1, 1}, {1, 1}}, {{1268, 1014}, {40, 30}}, {{1, 1}, {hi, hi}}, {{hi, lo}, {1, 1}}};
  for (const Mapping& m : mappings)
    for (auto& call : calls) {
      // A new image for each pairing of mapping and call, so the clipping and path changes of the
      // last entry cannot hide what another call draws.
      Surface s(40, 30);
      s.dc.SetMapMode(MM_ANISOTROPIC);
      s.dc.SetWindowExt(m.window);
      s.dc.SetViewportExt(m.viewport);
      s.dc.SetViewportOrg(TPoint(20, 15));
      call(s.dc);
      // Reaching this line shows that the call returned and that the image can still be read at
      // its full 1200 pixels; the colours are not compared.
      EXPECT_EQ(s.All().size(), 40u * 30u);
    }
}

}  // namespace
