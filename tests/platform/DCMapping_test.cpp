// The logical-to-device rule pinned, extents and mapping modes, and the int32 extremes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

#include "platform/window/Application.h"
#include "support/TempRegistry.h"
#include "support/TestSurface.h"

namespace {

using Surface = TestSurface;
// Checks how a drawing context turns logical coordinates into device pixels: rounding, extents,
// origins, mapping modes, the world transform and behaviour at the int32 limits. Tests set the
// mode, extents and origins on the context of a new Surface, then convert points with LPtoDP and
// DPtoLP or draw and read pixels back. The mode is set before the extents, because a fixed mode
// such as MM_TEXT ignores them. No test shares a Surface with another, so a changed mapping or
// selected object does not leak between them.
constexpr COLORREF R = RGB(255, 0, 0);

class DCMapping : public ::testing::Test {
 protected:
  // Declared before app_, so it is constructed first and destroyed last: the application object
  // lives entirely inside its lifetime.
  TempRegistry registry_;
  TApplication app_{"Test"};
};

TEST_F(DCMapping, ConversionRuleIsPinned) {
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
    // The rule is floor(value * viewport / window + 0.5). For (100, 150), 63.09 gives 63 and 88.76
    // gives 89. For x = -1 it is -0.63 + 0.5 = -0.13, whose floor is -1.
    dc.LPtoDP(&p);
    EXPECT_EQ(p, r.out) << r.in.x << "," << r.in.y;
  }
  TRect box(100, 100, 200, 150);
  dc.LPtoDP(box);
  EXPECT_EQ(box, TRect(63, 59, 126, 89));
  // Going back, 63 * 1268 / 800 = 99.86 gives 100 and 89 * 1014 / 600 = 150.41 gives 150. Not
  // every box survives the round trip: the rows above send both 1 and 2 to device 1.
  dc.DPtoLP(box);
  EXPECT_EQ(box, TRect(100, 100, 200, 150));
  // Halves go up, on both sides of zero: 1/2 gives 1, -1/2 gives 0.
  dc.SetWindowExt(TSize(2, 2));
  dc.SetViewportExt(TSize(1, 1));
  TPoint half[] = {{1, -1}, {3, -3}};
  dc.LPtoDP(half, 2);
  EXPECT_EQ(half[0], TPoint(1, 0));
  EXPECT_EQ(half[1], TPoint(2, -1));
  // Device to logical is the same rule the other way.
  dc.SetWindowExt(TSize(1268, 1014));
  dc.SetViewportExt(TSize(800, 600));
  TPoint back(63, 89);
  dc.DPtoLP(&back);
  EXPECT_EQ(back, TPoint(100, 150));
  // The clip box comes back in logical units: the whole page.
  EXPECT_EQ(dc.GetClipBox(), TRect(0, 0, 13, 14));  // 8 * 1268 / 800 = 12.68, 8 * 1014 / 600 = 13.52
  // Origins: device = vo + rule(logical - wo).
  dc.SetWindowOrg(TPoint(10, 20));
  dc.SetViewportOrg(TPoint(5, 7));
  TPoint o(10, 20);
  dc.LPtoDP(&o);
  EXPECT_EQ(o, TPoint(5, 7));
}

TEST_F(DCMapping, ZeroExtentFailsAndIsotropicKeepsBothScalesEqual) {
  Surface s(8, 8);
  TDC& dc = s.dc;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(TSize(100, 50));
  EXPECT_FALSE(dc.SetWindowExt(TSize(0, 5)));
  EXPECT_FALSE(dc.SetViewportExt(TSize(5, 0)));
  // A zero in either component rejects the whole call, so the 5 of (0, 5) is not stored either. A
  // stored zero would become a divisor in a later conversion.
  EXPECT_EQ(dc.GetWindowExt(), TSize(100, 50));
  EXPECT_EQ(dc.GetViewportExt(), TSize(1, 1));
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(TSize(100, 100));
  dc.SetViewportExt(TSize(200, -100));
  // The requested scales are 200 / 100 = 2 and 100 / 100 = 1. The smaller one is used on both
  // axes, so the width shrinks to 100, while the height keeps its negative sign and still flips y.
  EXPECT_EQ(dc.GetViewportExt(), TSize(100, -100));
  // Fixed modes ignore extents.
  dc.SetMapMode(MM_TEXT);
  EXPECT_TRUE(dc.SetWindowExt(TSize(7, 7)));
  TPoint p(3, 4);
  dc.LPtoDP(&p);
  EXPECT_EQ(p, TPoint(3, 4));
}

TEST_F(DCMapping, Int32ExtremesNeverOverflow) {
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
  // The triangle holds the points with y <= x. (INT32_MAX - 1, 0) satisfies that and (INT32_MIN,
  // INT32_MAX - 1) does not; the coordinate differences involved need more than 32 bits.
  EXPECT_TRUE(rgn.Contains(TPoint(INT32_MAX - 1, 0)));
  EXPECT_FALSE(rgn.Contains(TPoint(INT32_MIN, INT32_MAX - 1)));
  EXPECT_TRUE(dc.FillRgn(rgn, red));
  dc.OffsetViewportOrg(TPoint(INT32_MAX, INT32_MAX));
  dc.OffsetViewportOrg(TPoint(INT32_MAX, INT32_MAX));  // clamped, never wrapped
  EXPECT_EQ(dc.GetViewportOrg(), TPoint(INT32_MAX, INT32_MAX));
}

// Every drawing call with coordinates at the int32 extremes, under mappings that magnify and
// shrink: nothing wraps (the sanitizer run checks), nothing hangs, and what is drawn stays in the image.
TEST_F(DCMapping, EveryCallTakesTheInt32Extremes) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  TPoint pts[] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {0, 0}, {hi, 0}, {0, hi}};
  // The counts add up to the seven points: a triangle, then a quadrilateral. Seven also suits
  // PolyBezier, which takes one start point plus three for each curve.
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
        TPen wide(RGB(0, 0, 255), hi);
        dc.SelectObject(wide);
        dc.Polyline(pts, 7);
        dc.RestorePen();
      },
      [&](TDC& dc) {
        TPen dash(RGB(0, 0, 255), 1, PS_DASH);
        dc.SelectObject(dash);
        dc.MoveTo(lo, lo);
        dc.LineTo(hi, hi);
        dc.LineTo(lo, hi);
        dc.RestorePen();
      },
      [&](TDC& dc) { dc.FillSolidRect(all, RGB(1, 2, 3)); },
      [&](TDC& dc) { dc.InvertRect(all); },
      [&](TDC& dc) { dc.DrawFocusRect(all); },
      [&](TDC& dc) {
        // DFCS_ADJUSTRECT writes the remaining inner area back into its argument, so a copy
        // protects the rectangle that the other calls share.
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
        TRect calc(hi, hi, hi, hi);
        dc.DrawText("extreme", -1, calc, DT_CALCRECT);
      },
      [&](TDC& dc) {
        TBitmap src(4, 4);
        TMemoryDC s(src);
        dc.BitBlt(lo, lo, hi, hi, s, lo, lo, SRCCOPY);
        dc.StretchBlt(lo, lo, hi, hi, s, hi, hi, lo, lo, SRCINVERT);
        dc.StretchBitmap(lo, lo, hi, hi, src, lo, lo, hi, hi);
      },
      [&](TDC& dc) {
        // Between BeginPath and EndPath the figures are recorded instead of painted; FillPath
        // needs the finished path, so this order is fixed.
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
    // In order: one to one, shrinking, magnifying by INT32_MAX, and shrinking almost to nothing
    // with y flipped by the negative window extent.
    TSize window, viewport;
  } mappings[] = {{{1, 1}, {1, 1}}, {{1268, 1014}, {40, 30}}, {{1, 1}, {hi, hi}}, {{hi, lo}, {1, 1}}};
  for (const Mapping& m : mappings)
    for (auto& call : calls) {
      Surface s(40, 30);
      s.dc.SetMapMode(MM_ANISOTROPIC);
      s.dc.SetWindowExt(m.window);
      s.dc.SetViewportExt(m.viewport);
      // Puts logical zero in the middle of the image and makes the addition after scaling leave
      // the int32 range as well: one to one, INT32_MAX + 20.
      s.dc.SetViewportOrg(TPoint(20, 15));
      call(s.dc);
      EXPECT_EQ(s.All().size(), 40u * 30u);
    }
}

}  // namespace

namespace {

TEST_F(DCMapping, WorldTransformComesBeforeTheMapping) {
  Surface s(40, 30);
  TDC& dc = s.dc;
  XFORM shift;
  shift.eM11 = 2, shift.eM22 = 2, shift.eDx = 10, shift.eDy = 5;
  EXPECT_FALSE(dc.SetWorldTransform(shift));  // compatible mode: refused
  EXPECT_EQ(dc.SetGraphicsMode(GM_ADVANCED), GM_COMPATIBLE);
  ASSERT_TRUE(dc.SetWorldTransform(shift));
  TBrush red(R);
  dc.FillRect(TRect(0, 0, 4, 4), red);  // (10, 5) to (18, 13)
  EXPECT_EQ(s.At(10, 5), R);
  EXPECT_EQ(s.At(17, 12), R);
  EXPECT_EQ(s.At(18, 12), RGB(255, 255, 255));
  EXPECT_EQ(s.At(9, 5), RGB(255, 255, 255));
  TPoint p(18, 13);
  dc.DPtoLP(&p);
  EXPECT_EQ(p, TPoint(4, 4));
  // Left multiplying applies the new transform first: translate by 1, then the scale and shift.
  XFORM one;
  one.eDx = 1, one.eDy = 1;
  ASSERT_TRUE(dc.ModifyWorldTransform(&one, MWT_LEFTMULTIPLY));
  TPoint q(0, 0);
  dc.LPtoDP(&q);
  // (0, 0) first moves to (1, 1), then 1 * 2 + 10 = 12 and 1 * 2 + 5 = 7. The opposite order would
  // give (11, 6).
  EXPECT_EQ(q, TPoint(12, 7));
  ASSERT_TRUE(dc.ModifyWorldTransform(nullptr, MWT_IDENTITY));
  q = TPoint(3, 3);
  dc.LPtoDP(&q);
  EXPECT_EQ(q, TPoint(3, 3));
  XFORM bad;
  bad.eM11 = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(dc.SetWorldTransform(bad));
  // A quarter turn: a rectangle becomes the turned polygon.
  XFORM turn;
  // Device x is x * eM11 + y * eM21 + eDx = 30 - y, and device y is x * eM12 + y * eM22 + eDy = x,
  // so the corner (10, 4) lands on (26, 10).
  turn.eM11 = 0, turn.eM12 = 1, turn.eM21 = -1, turn.eM22 = 0, turn.eDx = 30, turn.eDy = 0;
  ASSERT_TRUE(dc.SetWorldTransform(turn));
  dc.SelectStockObject(NULL_PEN);
  dc.SelectStockObject(BLACK_BRUSH);
  dc.Rectangle(0, 0, 10, 4);  // x 0..10 -> y 0..10, y 0..4 -> x 30..26
  EXPECT_EQ(s.At(27, 5), RGB(0, 0, 0));
  EXPECT_EQ(s.At(25, 5), RGB(255, 255, 255));
  EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), GM_ADVANCED);
  XFORM now;
  dc.GetWorldTransform(now);
  // The turn had eM11 = 0, so reading 1 here shows that returning to compatible mode dropped it.
  EXPECT_EQ(now.eM11, 1.0f);
}

}  // namespace
