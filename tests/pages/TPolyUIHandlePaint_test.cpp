// Painting selection handles and rubber bands: inverting ink that a second paint erases, on
// off-screen bitmaps and on a window's back buffer, under the text and the page mapping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pages/TPolyUIHandle.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

// Under the page mapping 1268 / 317 makes 4 page units to a pixel across, but 1014 / 211 makes
// about 4.8 down, so vertical positions have to be rounded.
constexpr int kW = 317, kH = 211;  // does not divide the page's 1268 x 1014

// Every pixel differs from its neighbours, so a box or a line that lands one pixel off shows.
std::vector<uint32_t> Picture(int w, int h) {
  // At 317 x 211 the int sum stays below 25 million, and the unsigned product wraps modulo 2^32 by
  // the language's rules, so the picture is the same on every run. Keeping 24 bits lets ~v &
  // 0xFFFFFF stand for the inverted pixel.
  std::vector<uint32_t> p(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[size_t(y) * w + x] = (uint32_t(x * 7919 + y * 104729) * 2654435761u) & 0xFFFFFF;
  return p;
}

// What a paint must leave as it found it. The pen and brush are compared by handle, so putting
// back an equal but different object counts as a change.
struct TState {
  int rop, bkMode, mapMode;
  COLORREF bk;
  HGDIOBJ pen, brush;
  bool operator==(const TState&) const = default;
};

TState StateOf(const TDC& dc) {
  return {dc.GetROP2(),
          dc.GetBkMode(),
          dc.GetMapMode(),
          dc.GetBkColor(),
          dc.GetCurrentObject(OBJ_PEN),
          dc.GetCurrentObject(OBJ_BRUSH)};
}

// The mode comes first because GDI ignores the extents under MM_TEXT. A failed ASSERT leaves this
// helper alone; the calling test runs on, already marked as failed.
void SetPageMapping(TDC& dc, int w, int h) {
  ASSERT_TRUE(dc.SetMapMode(MM_ANISOTROPIC));
  ASSERT_TRUE(dc.SetWindowExt(TSize(1268, 1014)));
  ASSERT_TRUE(dc.SetViewportExt(TSize(w, h)));
}

// An off-screen surface that starts as Picture and keeps an untouched copy, so a test can ask for
// a pixel both as it is now and as it was.
class TCanvas {
 public:
  TCanvas() : picture_(Picture(kW, kH)), bitmap_(kW, kH, picture_.data()), dc_(bitmap_) {}
  TDC& DC() { return dc_; }
  std::vector<uint32_t> Pixels() const { return bitmap_.GetPixels(); }
  uint32_t At(int x, int y) const { return Pixels()[size_t(y) * kW + x]; }
  uint32_t Original(int x, int y) const { return picture_[size_t(y) * kW + x]; }

 private:
  // The order of these members matters: the picture must be filled before the bitmap copies from
  // its data, and the bitmap must exist before the context is made on it.
  std::vector<uint32_t> picture_;
  TBitmap bitmap_;
  TMemoryDC dc_;
};

// The device context draws shapes and inverts boxes (skipped tests say so until it does).
bool ContextDraws() {
  TCanvas canvas;
  // The temporary vector lives until the whole expression ends, so the pointer from data() stays
  // valid during the call.
  return canvas.DC().InvertRect(TRect(0, 0, 2, 2)) && canvas.DC().Rectangle(0, 0, 4, 4) &&
         canvas.DC().Polygon(std::vector<TPoint>{{0, 0}, {4, 0}, {0, 4}}.data(), 3);
}
// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave the helper and the test would carry on.
#define REQUIRE_DRAWING() \
  if (!ContextDraws()) GTEST_SKIP() << "the device context does not draw shapes yet"

struct TDrawing {
  std::string name;
  std::function<void(TDC&)> draw;
};

std::vector<TDrawing> Drawings() {
  // Static, so the lambdas can use the points without capturing them and after this function has
  // returned.
  static const TPoint polygon[] = {{30, 40}, {250, 20}, {290, 190}, {120, 150}, {40, 180}};
  std::vector<TDrawing> d;
  // Bit 4 is the dashed frame and bit 8 the handles, so 12 draws both.
  for (unsigned style : {4u, 8u, 12u}) {
    d.push_back({"rectangle " + std::to_string(style),
                 [=](TDC& dc) { TPolyUIHandle(TRect(20, 20, 260, 170), style, 8).Paint(dc); }});
    d.push_back({"polygon " + std::to_string(style),
                 [=](TDC& dc) { TPolyUIHandle(polygon, 5, style, style == 4 ? 5 : 8).Paint(dc); }});
  }
  // Two boxes of 8 in a width of 12 must overlap. A second paint still restores the picture,
  // because it inverts a shared pixel as often as the first one did.
  d.push_back(
      {"overlapping handles", [](TDC& dc) { TPolyUIHandle(TRect(40, 40, 52, 50), 12, 8).Paint(dc); }});
  d.push_back({"xor frame", [](TDC& dc) { DrawXorFrame(dc, TRect(10, 12, 300, 200)); }});
  // A rubber band may be dragged from any corner, so left may exceed right and top may exceed
  // bottom.
  d.push_back({"xor frame reversed", [](TDC& dc) { DrawXorFrame(dc, TRect(300, 200, 10, 12)); }});
  d.push_back({"xor frame half reversed", [](TDC& dc) { DrawXorFrame(dc, TRect(300, 12, 10, 200)); }});
  return d;
}

TEST(TPolyUIHandlePaintTest, PaintingTwiceRestoresEveryPixelAndTheContext) {
  TApplication app("handles");
  REQUIRE_DRAWING();
  // Two mappings, two background modes and two raster operations with ten drawings make 80 runs.
  // Each has a fresh canvas, so pixels left over from one cannot hide or cause a failure in the
  // next.
  for (bool page : {false, true})
    for (int bkMode : {OPAQUE, TRANSPARENT})
      for (int rop : {R2_COPYPEN, R2_NOT})
        for (const TDrawing& d : Drawings()) {
          SCOPED_TRACE(d.name + (page ? " page" : " text") + (bkMode == OPAQUE ? " opaque" : " transparent"));
          TCanvas canvas;
          TDC& dc = canvas.DC();
          if (page) SetPageMapping(dc, kW, kH);
          dc.SetBkMode(bkMode);
          // This colour and the brush below differ from a new context's, so a paint that put back
          // defaults instead of the caller's settings would fail the comparison.
          dc.SetBkColor(RGB(10, 200, 30));
          dc.SetROP2(rop);
          TBrush brush(RGB(1, 2, 3));
          dc.SelectObject(brush);
          const TState before = StateOf(dc);
          const std::vector<uint32_t> original = canvas.Pixels();

          d.draw(dc);
          EXPECT_EQ(StateOf(dc), before);
          std::vector<uint32_t> once = canvas.Pixels();
          // Without this count a paint that draws nothing would pass the restore check.
          size_t changed = 0;
          for (size_t i = 0; i < once.size(); ++i) changed += once[i] != original[i];
          EXPECT_GT(changed, 0u) << "the first paint drew nothing";
          d.draw(dc);
          EXPECT_EQ(StateOf(dc), before);
          EXPECT_TRUE(canvas.Pixels() == original) << "the second paint left pixels changed";
        }
}

// Handles of thickness 8 around (20, 20, 120, 80), text mapping: boxes with left edges 20, 66 and
// 112 and top edges 20, 46 and 72 (with a dashed frame: inside it, from 21, 66, 111 and 21, 46, 71).
TEST(TPolyUIHandlePaintTest, HandleBoxesInvertTheirPixels) {
  TApplication app("handles");
  REQUIRE_DRAWING();
  // The points lie in pairs on either side of a box edge. With style 8 the first box covers 20 to
  // 27, so 27 is inverted and 28 is not; the dashed frame moves it to 21 to 28. The middle box
  // starts at (20 + 120) / 2 - 4 = 66 and ends at 73. No box is drawn at the centre, (70, 50).
  const struct {
    unsigned style;
    int x, y;
    bool inverted;
  } cases[] = {
      {8, 20, 20, true},    {8, 27, 27, true},  {8, 28, 27, false},  {8, 27, 28, false},  {8, 66, 20, true},
      {8, 65, 24, false},   {8, 73, 27, true},  {8, 74, 24, false},  {8, 112, 46, true},  {8, 119, 53, true},
      {8, 111, 50, false},  {8, 119, 79, true}, {8, 20, 72, true},   {8, 70, 50, false},  {8, 70, 79, true},
      {12, 21, 21, true},   {12, 28, 28, true}, {12, 29, 28, false}, {12, 111, 71, true}, {12, 118, 78, true},
      {12, 110, 75, false}, {12, 66, 21, true}, {12, 21, 46, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    TCanvas canvas;
    TPolyUIHandle(TRect(20, 20, 120, 80), c.style, 8).Paint(canvas.DC());
    const uint32_t want = c.inverted ? ~canvas.Original(c.x, c.y) & 0xFFFFFF : canvas.Original(c.x, c.y);
    EXPECT_EQ(canvas.At(c.x, c.y), want);
  }
}

TEST(TPolyUIHandlePaintTest, VertexBoxesAndDashedOutlines) {
  TApplication app("handles");
  REQUIRE_DRAWING();
  const TPoint pts[] = {{50, 50}, {150, 50}, {100, 150}};
  TCanvas canvas;
  TPolyUIHandle(pts, 3, 8, 8).Paint(canvas.DC());
  // For the vertex (50, 50) the box covers 46 to 53 both ways, so 45 and 54 keep their pixels. Its
  // corner (46, 46) lies outside the triangle and is painted all the same, although a hit test
  // there gives -1.
  for (const TPoint& p : pts) {
    EXPECT_EQ(canvas.At(p.x - 4, p.y - 4), ~canvas.Original(p.x - 4, p.y - 4) & 0xFFFFFF);
    EXPECT_EQ(canvas.At(p.x + 3, p.y + 3), ~canvas.Original(p.x + 3, p.y + 3) & 0xFFFFFF);
    EXPECT_EQ(canvas.At(p.x + 4, p.y), canvas.Original(p.x + 4, p.y));
    EXPECT_EQ(canvas.At(p.x - 5, p.y), canvas.Original(p.x - 5, p.y));
  }

  // a dashed frame: along its top edge some pixels are XORed with white and the gaps are untouched
  for (int bkMode : {OPAQUE, TRANSPARENT}) {
    TCanvas frame;
    frame.DC().SetBkMode(bkMode);
    TPolyUIHandle(TRect(20, 20, 220, 120), 4, 2).Paint(frame.DC());
    int inverted = 0, kept = 0;
    for (int x = 20; x < 220; ++x) {
      const uint32_t now = frame.At(x, 20), was = frame.Original(x, 20);
      inverted += now == (~was & 0xFFFFFF);
      kept += now == was;
    }
    // A pixel never equals its own complement, so none is counted twice, and a sum of 200 rules
    // out a third colour. An opaque background would leave one if the gaps between the dashes were
    // filled with it. The two limits below are loose and do not fix the dash pattern.
    EXPECT_EQ(inverted + kept, 200);
    EXPECT_GT(inverted, 50);
    EXPECT_GT(kept, 20);
    EXPECT_EQ(frame.At(120, 70), frame.Original(120, 70));  // hollow inside
  }
}

TEST(TPolyUIHandlePaintTest, EmptyPolygonsPaintNothing) {
  // Runs without REQUIRE_DRAWING, since nothing is to be drawn here.
  TApplication app("handles");
  // Three points on one line enclose no area; the counts 2 and -3 below leave too few points for a
  // polygon.
  const TPoint line[] = {{10, 10}, {100, 100}, {50, 50}};
  const TPoint many[] = {{10, 10}, {100, 10}, {100, 100}};
  TCanvas canvas;
  const std::vector<uint32_t> original = canvas.Pixels();
  const TState before = StateOf(canvas.DC());
  TPolyUIHandle(line, 3, 12, 8).Paint(canvas.DC());
  TPolyUIHandle(many, 2, 12, 8).Paint(canvas.DC());
  TPolyUIHandle(many, -3, 12, 8).Paint(canvas.DC());
  EXPECT_TRUE(canvas.Pixels() == original);
  EXPECT_EQ(StateOf(canvas.DC()), before);
}

TEST(TPolyUIHandlePaintTest, OnAWindowsBackBufferUnderThePageMapping) {
  TempRegistry registry;
  TApplication app("handles");
  REQUIRE_DRAWING();
  auto* w = new TWindow(nullptr, "Edit");
  app.SetMainWindow(w);
  w->Attr.W = kW, w->Attr.H = kH;
  ASSERT_TRUE(w->Create());
  const std::vector<uint32_t> picture = Picture(kW, kH);
  TBitmap bitmap(kW, kH, picture.data());
  {
    // The inner scope ends both contexts before the window's pixels are read.
    TMemoryDC source(bitmap);
    TClientDC dc(*w);
    ASSERT_TRUE(dc.BitBlt(0, 0, kW, kH, source, 0, 0));
  }
  auto pixels = [&] {
    std::vector<COLORREF> p;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) p.push_back(w->GetBufferPixel(x, y));
    return p;
  };
  const std::vector<COLORREF> original = pixels();
  // Picture keeps red in bits 16 to 23 while a COLORREF has it in the low byte. Pixel 1 is
  // compared because pixel 0 is black, which looks the same in either order.
  ASSERT_EQ(original[1], RGB(uint8_t(picture[1] >> 16), uint8_t(picture[1] >> 8), uint8_t(picture[1])));
  const TPoint pts[] = {{100, 100}, {1100, 140}, {900, 900}, {200, 700}};
  // A pass takes a new client context and so has to set the page mapping again. The second pass
  // erases what the first one drew.
  for (int pass = 0; pass < 2; ++pass) {
    TClientDC dc(*w);
    SetPageMapping(dc, kW, kH);
    // The shapes cross one another. Inversions of the same pixel cancel in any order, so repeating
    // all three brings the picture back.
    TPolyUIHandle(TRect(300, 200, 800, 600), 12, 8).Paint(dc);
    TPolyUIHandle(pts, 4, 12, 8).Paint(dc);
    DrawXorFrame(dc, TRect(1000, 900, 50, 60));
    if (pass == 0) {
      EXPECT_FALSE(pixels() == original);
    }
  }
  EXPECT_TRUE(pixels() == original);
}

}  // namespace
