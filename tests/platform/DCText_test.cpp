// Text through a context: faces mapped to installed metric-compatible ones, heights from the
// vertical scale, never stretched; alignment, opaque and clipped rectangles, centred text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window/Application.h"
#include "support/TempRegistry.h"
#include "support/TestSurface.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A negative height asks for the em size instead of the cell height, and the tests here pass
// negative ones. Without antialiasing glyphs have hard edges, so ink rectangles and exact colours
// can be compared; the tests that only check mapping and widths ask for DEFAULT_QUALITY instead.
LOGFONT Face(const char* name, int height, BYTE quality = NONANTIALIASED_QUALITY, BYTE pitch = 0) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitch;
  std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
  return lf;
}

using Page = TestSurface;

// The registry is declared before the application, so it is constructed first and destroyed last.
class DCText : public ::testing::Test {
 protected:
  TempRegistry registry_;
  TApplication app_{"Test"};
};

TEST_F(DCText, WindowsFacesMapToInstalledMetricCompatibleFaces) {
  // A known name decides the family whatever its case. For an unknown name the pitch and family
  // bits decide: FF_ROMAN gives serif, FF_MODERN or FIXED_PITCH alone gives mono, and FF_SWISS
  // gives sans, as an empty name with no bits does.
  struct {
    const char* face;
    BYTE pitch;
    const char* family;
  } rows[] = {
      {"Arial", 0, "Liberation Sans"},
      {"arial", 0, "Liberation Sans"},
      {"MS Sans Serif", 0, "Liberation Sans"},
      {"Helvetica", 0, "Liberation Sans"},
      {"Times New Roman", 0, "Liberation Serif"},
      {"Courier New", 0, "Liberation Mono"},
      {"Arial Narrow", 0, "Liberation Sans Narrow"},
      {"No Such Face", FF_ROMAN | VARIABLE_PITCH, "Liberation Serif"},
      {"No Such Face", FF_MODERN, "Liberation Mono"},
      {"No Such Face", FIXED_PITCH, "Liberation Mono"},
      {"No Such Face", FF_SWISS, "Liberation Sans"},
      {"", 0, "Liberation Sans"},
  };
  Page p(10, 10);
  for (auto& r : rows) {
    EXPECT_EQ(GetMappedFontFamily(r.face, r.pitch), r.family) << r.face;
    TFont font(Face(r.face, -12, DEFAULT_QUALITY, r.pitch));
    p.dc.SelectObject(font);
    char face[LF_FACESIZE] = {};
    // The context must report the family really in use, not the name that was asked for.
    p.dc.GetTextFace(LF_FACESIZE, face);
    EXPECT_STREQ(face, r.family) << r.face;
    // The page outlives each font in this loop, so the font is taken out of the context before it
    // is destroyed at the end of the pass.
    p.dc.RestoreFont();
  }
}

TEST_F(DCText, ArialKeepsItsWidths) {
  // Arial's digits are 1139/2048 em wide: ten of them at 20 pixels are 111 pixels (a different
  // sans face would be far off: DejaVu Sans gives 127).
  Page p(10, 10);
  TFont arial(Face("Arial", -20, DEFAULT_QUALITY));
  p.dc.SelectObject(arial);
  TSize ten = p.dc.GetTextExtent("0123456789");
  // The margin of 4 leaves room for rounding each digit to whole pixels (11.1 to 11 gives 110) and
  // still rules out 127.
  EXPECT_NEAR(ten.cx, 111, 4);
  // Digits share one width, so columns of numbers line up.
  EXPECT_EQ(p.dc.GetTextExtent("00000").cx, p.dc.GetTextExtent("11111").cx);
  TEXTMETRIC tm;
  ASSERT_TRUE(p.dc.GetTextMetrics(tm));
  EXPECT_EQ(tm.tmHeight, ten.cy);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmHeight, 22);  // Arial's cell: ascent 1854 + descent 434 of 2048, at 20 pixels
}

TEST_F(DCText, UnderThePageMappingTextIsSizedByTheVerticalScaleAndNeverStretched) {
  TRect inks[2];
  TSize extents[2];
  int widths[2] = {800, 1600};
  for (int i = 0; i < 2; ++i) {
    Page p(widths[i], 600);
    p.dc.SetMapMode(MM_ANISOTROPIC);
    p.dc.SetWindowExt(TSize(1268, 1014));
    // The vertical scale is 600 / 1014 = 0.59 on both pages, while the horizontal one is 800 /
    // 1268 = 0.63 on the first and 1.26 on the second. Only a font that followed the horizontal
    // scale would differ between them.
    p.dc.SetViewportExt(TSize(widths[i], 600));
    TFont font(Face("Arial", -40));  // 40 * 600 / 1014 = 23.7: 24 pixels em
    p.dc.SelectObject(font);
    p.dc.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(p.dc.TextOut(100, 100, "HHHH"));
    inks[i] = p.Ink();
    extents[i] = p.dc.GetTextExtent("HHHH");
  }
  EXPECT_EQ(inks[0].Height(), inks[1].Height());
  EXPECT_EQ(inks[0].Width(), inks[1].Width());  // same pixels, not twice as wide
  EXPECT_NEAR(inks[0].Height(), 17, 1);         // the cap height of Arial at 24 pixels
  // The same pixels as a 24-pixel font drawn unmapped at the mapped point (63, 59).
  Page ref(800, 600);
  TFont font24(Face("Arial", -24));
  ref.dc.SelectObject(font24);
  ref.dc.SetBkMode(TRANSPARENT);
  // 100 * 800 / 1268 = 63.1 and 100 * 600 / 1014 = 59.2. This is the point on the narrower page
  // only, which is why inks[0] is the one compared.
  ref.dc.TextOut(63, 59, "HHHH");
  EXPECT_EQ(inks[0], ref.Ink());
  EXPECT_NEAR(extents[0].cx, 2 * extents[1].cx, 2);  // logical width halves with twice the pixels
  EXPECT_EQ(extents[0].cy, extents[1].cy);
}

TEST_F(DCText, AlignmentPutsTheTextOnTheRightSideOfItsPoint) {
  // "Hello" has no descenders, so with TA_BASELINE its ink ends at the baseline and counts as
  // above the point.
  struct {
    UINT align;
    bool left, above;  // ink left of x, above y
  } rows[] = {
      {TA_LEFT | TA_TOP, false, false},     {TA_RIGHT | TA_TOP, true, false},
      {TA_LEFT | TA_BOTTOM, false, true},   {TA_RIGHT | TA_BOTTOM, true, true},
      {TA_LEFT | TA_BASELINE, false, true},
  };
  for (auto& r : rows) {
    Page p(200, 100);
    TFont font(Face("Arial", -16));
    p.dc.SelectObject(font);
    p.dc.SetBkMode(TRANSPARENT);
    p.dc.SetTextAlign(r.align);
    p.dc.TextOut(100, 50, "Hello");
    TRect ink = p.Ink();
    ASSERT_FALSE(ink.IsEmpty()) << r.align;
    // The bound 100 itself passes on both sides, because a rectangle's right edge lies one past
    // its last column.
    if (r.left)
      EXPECT_LE(ink.right, 100) << r.align;
    else
      EXPECT_GE(ink.left, 100) << r.align;
    if (r.above)
      EXPECT_LE(ink.bottom, 50) << r.align;
    else
      EXPECT_GE(ink.top, 50) << r.align;
  }
  // Centred: as much ink on each side.
  Page p(200, 100);
  TFont font(Face("Arial", -16));
  p.dc.SelectObject(font);
  p.dc.SetTextAlign(TA_CENTER | TA_TOP);
  p.dc.SetBkMode(TRANSPARENT);
  p.dc.TextOut(100, 50, "HHHH");
  TRect ink = p.Ink();
  // H is symmetrical, so the ink may be off centre only by rounding.
  EXPECT_NEAR(100 - ink.left, ink.right - 100, 2);
}

TEST_F(DCText, OpaqueClippedTextStaysInItsRectangle) {
  Page p(200, 60);
  TFont font(Face("Arial", -20));
  p.dc.SelectObject(font);
  p.dc.SetBkColor(RGB(0, 0, 255));
  p.dc.SetTextColor(RGB(255, 255, 0));
  TRect r(10, 10, 60, 40);
  // ETO_OPAQUE fills the whole of r with the background colour and ETO_CLIPPED cuts the text off
  // at its edges. The string is too long for 50 pixels, so unclipped text would show up to the
  // right of r.
  ASSERT_TRUE(p.dc.ExtTextOut(10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "A text longer than its box"));
  auto px = p.All();
  int text = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      // Pixels are stored row by row, 200 to a row. The mask drops the top byte and leaves
      // 0xRRGGBB, the reverse of COLORREF's byte order, so blue reads as 0x0000FF.
      uint32_t c = px[size_t(y) * 200 + x] & 0xFFFFFF;
      if (!r.Contains(TPoint(x, y))) {
        ASSERT_EQ(c, 0xFFFFFFu) << "outside at " << x << ", " << y;
        continue;
      }
      ASSERT_TRUE(c == 0x0000FFu || c == 0xFFFF00u) << "inside at " << x << ", " << y;  // blue or yellow only
      text += c == 0xFFFF00u;
    }
  // A filled box with no text in it would pass the colour checks above, so some yellow must be
  // found as well.
  EXPECT_GT(text, 20);
}

TEST_F(DCText, OpaqueModeFillsTheTextCellAndTransparentDoesNot) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Page p(200, 60);
    TFont font(Face("Arial", -20));
    p.dc.SelectObject(font);
    p.dc.SetBkMode(mode);
    // Black differs from the white page, so a filled cell counts as ink. In opaque mode the ink is
    // then exactly the text extent; in transparent mode only the glyphs are left, and they are
    // shorter than the cell.
    p.dc.SetBkColor(RGB(0, 0, 0));
    p.dc.TextOut(10, 10, "Hi");
    TSize ext = p.dc.GetTextExtent("Hi");
    TRect ink = p.Ink();
    if (mode == OPAQUE)
      EXPECT_EQ(ink, TRect(10, 10, 10 + ext.cx, 10 + ext.cy));
    else
      EXPECT_LT(ink.Height(), ext.cy);
  }
}

TEST_F(DCText, DrawTextCentresAndMeasures) {
  Page p(200, 100);
  TFont font(Face("Arial", -16));
  p.dc.SelectObject(font);
  p.dc.SetBkMode(TRANSPARENT);
  // The centre of this rectangle is (100, 50), which the ink is checked against below.
  TRect r(20, 20, 180, 80);
  int h = p.dc.DrawText("HHH", -1, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(h, p.dc.GetTextExtent("HHH").cy);
  TRect ink = p.Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 2);
  // The vertical margin is wider because the text cell is centred, not the ink: H leaves the
  // descender space empty and sits a little off the middle.
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 50, 3);
  // Only the top left corner matters here: DT_CALCRECT draws nothing and moves the right and
  // bottom edges to fit the text.
  TRect calc(20, 20, 0, 0);
  p.dc.DrawText("HHH", -1, calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.Width(), p.dc.GetTextExtent("HHH").cx);
  EXPECT_EQ(calc.Height(), h);
  // Prefix marks are not drawn: "&Open" is as wide as "Open".
  TRect a(0, 0, 0, 0), b(0, 0, 0, 0);
  p.dc.DrawText("&Open", -1, a, DT_CALCRECT | DT_SINGLELINE);
  p.dc.DrawText("Open", -1, b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(a.Width(), b.Width());
}

}  // namespace
