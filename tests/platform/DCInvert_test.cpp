// Inverting and XOR ink: drawing the same thing twice leaves every pixel as it was, and the
// context's modes and objects as they were.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi/MemoryDC.h"
#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

// The editor's feedback, drawn the way the selection handles and the rubber band draw it.
void XorFrame(TDC& dc, const TRect& r) {
  // XOR with white flips a pixel and XOR with black leaves it alone. The black background colour
  // therefore keeps the gaps between the dashes untouched in OPAQUE mode, and the hollow brush
  // does the same for the inside.
  int oldRop = dc.SetROP2(R2_XORPEN);
  TPen pen(RGB(255, 255, 255), 1, PS_DASH);
  dc.SelectObject(pen);
  dc.SelectStockObject(HOLLOW_BRUSH);
  dc.SetBkColor(RGB(0, 0, 0));
  dc.Rectangle(r.left, r.top, r.right, r.bottom);  // corners as given, not reordered
  // The old pen has to be back in the context before the local TPen is destroyed at the end of the
  // function.
  dc.RestorePen();
  dc.RestoreBrush();
  dc.SetROP2(oldRop);
}

void XorPolygon(TDC& dc, const std::vector<TPoint>& pts) {
  int oldRop = dc.SetROP2(R2_XORPEN);
  TPen pen(RGB(255, 255, 255), 1, PS_DASH);
  dc.SelectObject(pen);
  dc.SelectStockObject(HOLLOW_BRUSH);
  dc.SetBkColor(RGB(0, 0, 0));
  dc.Polygon(pts.data(), int(pts.size()));
  dc.RestorePen();
  dc.RestoreBrush();
  dc.SetROP2(oldRop);
}

// Inverts eight boxes along the edge of the rectangle: corners and side middles, not the centre.
// For (100, 100, 200, 160) with s = 8 the left edges are 100, 146 and 192 and the tops 100, 126
// and 152. When framed, the rectangle first shrinks by one on each side so that the boxes sit
// inside the frame line.
void HandleBoxes(TDC& dc, TRect outer, int s, bool framed) {
  if (framed) outer.Inflate(-1, -1);
  int xs[] = {outer.left, outer.left + (outer.Width() / 2 - s / 2), outer.right - s};
  int ys[] = {outer.top, outer.top + (outer.Height() / 2 - s / 2), outer.bottom - s};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != 1 || j != 1) dc.InvertRect(TRect(xs[i], ys[j], xs[i] + s, ys[j] + s));
}

// The style is a set of bits: 4 draws the frame, 8 the boxes, 12 both.
void HandleStyle(TDC& dc, const TRect& r, int style) {
  if (style & 4) XorFrame(dc, r);
  if (style & 8) HandleBoxes(dc, r, 8, (style & 4) != 0);
}

// Each box reaches 4 to either side of its point: (40, 10) gives 36 to 44 and 6 to 14. With style
// 12 the boxes cross the outline, and a pixel hit by both is flipped twice within one drawing. A
// second drawing still restores everything, because the order of XORs does not matter.
void PolygonHandles(TDC& dc, const std::vector<TPoint>& pts, int style) {
  if (style & 4) XorPolygon(dc, pts);
  if (style & 8)
    for (const TPoint& p : pts) dc.InvertRect(TRect(p.x - 4, p.y - 4, p.x + 4, p.y + 4));
}

class DCInvert : public ::testing::Test {
 protected:
  TempRegistry registry_;
  TApplication app_{"Test"};
};

TEST_F(DCInvert, DrawingTwiceRestoresEveryPixelAndTheContext) {
  const int w = 300, h = 240;
  std::vector<uint32_t> picture(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture[size_t(y) * w + x] =
          uint32_t(((x * 7) & 0xFF) << 16 | ((y * 13) & 0xFF) << 8 | (((x ^ y) * 5) & 0xFF));
  const std::vector<TPoint> poly = {{40, 10}, {10, 70}, {70, 70}, {90, 20}};
  struct Case {
    const char* name;
    std::function<void(TDC&)> draw;
  } cases[] = {
      {"handle style 4", [](TDC& dc) { HandleStyle(dc, TRect(100, 100, 200, 160), 4); }},
      {"handle style 8", [](TDC& dc) { HandleStyle(dc, TRect(100, 100, 200, 160), 8); }},
      {"handle style 12", [](TDC& dc) { HandleStyle(dc, TRect(100, 100, 200, 160), 12); }},
      {"polygon handle style 4", [&](TDC& dc) { PolygonHandles(dc, poly, 4); }},
      {"polygon handle style 8", [&](TDC& dc) { PolygonHandles(dc, poly, 8); }},
      {"polygon handle style 12", [&](TDC& dc) { PolygonHandles(dc, poly, 12); }},
      {"rubber band, reversed corners", [](TDC& dc) { XorFrame(dc, TRect(250, 200, 20, 30)); }},
      {"rubber band, one device pixel tall under the page mapping",
       [](TDC& dc) { XorFrame(dc, TRect(20, 30, 250, 35)); }},
      {"rubber band, one device pixel wide under the page mapping",
       [](TDC& dc) { XorFrame(dc, TRect(20, 30, 24, 200)); }},
      {"dotted grid in R2_NOT",
       [](TDC& dc) {
         TPen dot(RGB(0, 0, 0), 1, PS_DOT);
         dc.SelectObject(dot);
         // R2_NOT inverts the target whatever the pen's colour. The lines span the logical page of
         // 1268 by 1014; without the page mapping they run past the bitmap and are clipped.
         int old = dc.SetROP2(R2_NOT);
         for (int x = 0; x < 1268; x += 50) {
           dc.MoveTo(x, 0);
           dc.LineTo(x, 1014);
         }
         dc.SetROP2(old);
         dc.RestorePen();
       }},
      {"focus rectangle", [](TDC& dc) { dc.DrawFocusRect(TRect(33, 44, 155, 99)); }},
      {"inverted ellipse region",
       [](TDC& dc) {
         TRegion rgn(TRect(10, 10, 300, 200), TRegion::Ellipse);
         dc.InvertRgn(rgn);
       }},
  };
  // Every case runs with and without the page mapping and in both background modes, since dashed
  // and dotted pens treat their gaps differently in each mode.
  for (bool page : {false, true})
    for (int bkMode : {OPAQUE, TRANSPARENT})
      for (const Case& c : cases) {
        TBitmap bmp(w, h, picture.data());
        TMemoryDC dc(bmp);
        if (page) {
          dc.SetMapMode(MM_ANISOTROPIC);
          // Maps 1268 by 1014 logical units onto 300 by 240 pixels, about 0.24 pixel per unit. The
          // band from y = 30 to 35 shrinks to about 7.1 to 8.3, one pixel tall, so its top and
          // bottom edges meet.
          dc.SetWindowExt(TSize(1268, 1014));
          dc.SetViewportExt(TSize(w, h));
        }
        dc.SetBkMode(bkMode);
        // Taken before the first drawing, to prove later that the case put back the objects it
        // found.
        HGDIOBJ pen = dc.GetCurrentObject(OBJ_PEN), brush = dc.GetCurrentObject(OBJ_BRUSH);
        c.draw(dc);
        // Without this check a case that drew nothing would pass the comparison below.
        EXPECT_NE(bmp.GetPixels(), picture) << c.name << " drew nothing";
        c.draw(dc);
        EXPECT_EQ(bmp.GetPixels(), picture)
            << c.name << (page ? ", page mapping" : "") << (bkMode == OPAQUE ? ", opaque" : ", transparent");
        EXPECT_EQ(dc.GetROP2(), R2_COPYPEN) << c.name;
        EXPECT_EQ(dc.GetBkMode(), bkMode) << c.name;
        EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), pen) << c.name;
        EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), brush) << c.name;
      }
}

TEST_F(DCInvert, SaveAndRestoreBringBackModesObjectsAndMapping) {
  TBitmap bmp(20, 20);
  TMemoryDC dc(bmp);
  TPen red(RGB(255, 0, 0));
  int level = dc.SaveDC();
  EXPECT_EQ(level, 1);
  dc.SelectObject(red);
  dc.SetROP2(R2_XORPEN);
  dc.SetBkMode(TRANSPARENT);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(TSize(10, 10));
  dc.SetViewportExt(TSize(20, 20));
  EXPECT_EQ(dc.SaveDC(), 2);
  dc.SetTextColor(RGB(1, 2, 3));
  // -1 goes back to the latest save only. The text colour was changed after it and is undone; the
  // XOR mode was set before it and stays.
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
  // Level 1 was saved before any change, so this brings back the defaults of a new context.
  EXPECT_TRUE(dc.RestoreDC(level));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(dc.RestoreDC(1));  // nothing saved any more
  // SelectObject answers the previous object of its kind.
  HGDIOBJ before = dc.SelectObject(red.GetHandle());
  EXPECT_EQ(before, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(before), red.GetHandle());
  EXPECT_EQ(dc.SetROP2(0), 0);  // outside R2_BLACK..R2_WHITE: refused
  // 7 is neither OPAQUE nor TRANSPARENT; the 0 returned means failure.
  EXPECT_EQ(dc.SetBkMode(7), 0);
}

TEST_F(DCInvert, DeletingASelectedObjectLeavesTheContextDrawing) {
  TBitmap bmp(10, 10);
  TMemoryDC dc(bmp);
  {
    TBrush red(RGB(255, 0, 0));
    dc.SelectObject(red);
  }  // deleted while selected
  // Without a border pen, the rectangle is painted by the brush alone, and the pixel at (1, 1)
  // shows whether the deleted brush still works.
  dc.SelectStockObject(NULL_PEN);
  EXPECT_TRUE(dc.Rectangle(0, 0, 5, 5));
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(uintptr_t(0x5))));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

}  // namespace
