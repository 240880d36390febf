/*
 * Exercises regions through hit tests, bounding boxes, comparison and painting. Regions are built
 * from rectangles, ellipses, round rectangles and polygons, then combined or shifted in place.
 * Coordinates are half-open: left and top belong to a region, right and bottom do not, and curved
 * or slanted shapes take the pixels whose centres lie inside. The later tests hold the limits:
 * degenerate input gives an empty region, and 32-bit extremes must not wrap.
 */
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gdi/MemoryDC.h"
#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

struct Hit {
  TPoint p;
  bool in;
};

// The label and the point go into the failure message, because a failing row would otherwise show
// just two booleans.
void ExpectHits(const TRegion& r, std::initializer_list<Hit> hits, const char* what) {
  for (const Hit& h : hits) EXPECT_EQ(r.Contains(h.p), h.in) << what << " at " << h.p.x << ", " << h.p.y;
}

TEST(Region, RectangleHoldsLeftTopButNotRightBottom) {
  TRegion r(TRect(100, 100, 200, 160));
  ExpectHits(
      r,
      {{{100, 100}, true}, {{199, 159}, true}, {{200, 159}, false}, {{199, 160}, false}, {{99, 100}, false}},
      "rect");
  TRect box;
  EXPECT_EQ(r.GetRgnBox(box), SIMPLEREGION);
  EXPECT_EQ(box, TRect(100, 100, 200, 160));
  TRegion reversed(TRect(200, 160, 100, 100));  // corners in any order
  EXPECT_TRUE(reversed == r);
}

TEST(Region, ShapesHitTestTheirPixelCentres) {
  // The circle has centre (5, 5) and radius 5. Pixel (0, 5) has its centre at (0.5, 5.5), squared
  // distance 20.25 + 0.25 = 20.5, under 25, so it is in; pixel (0, 0) gives 40.5 and is out.
  TRegion ellipse(TRect(0, 0, 10, 10), TRegion::Ellipse);
  ExpectHits(
      ellipse,
      {{{5, 5}, true}, {{0, 0}, false}, {{0, 5}, true}, {{9, 4}, true}, {{10, 5}, false}, {{9, 9}, false}},
      "ellipse");
  // The size is the full width and height of the corner ellipse, so the radius is 8. Pixel (1, 1)
  // lies 6.5 from the corner's centre on both axes, 84.5 against 64, and is out; (2, 2) gives 60.5
  // and is in.
  TRegion round(TRect(0, 0, 40, 20), TSize(16, 16));
  ExpectHits(round,
             {{{0, 0}, false},
              {{1, 1}, false},
              {{2, 2}, true},
              {{8, 0}, true},
              {{0, 8}, true},
              {{39, 19}, false},
              {{20, 10}, true}},
             "round rect");
  TPoint tri[] = {{40, 10}, {10, 70}, {70, 70}};
  TRegion t(tri, 3, WINDING);
  ExpectHits(t,
             {{{40, 50}, true},
              {{10, 10}, false},
              {{40, 69}, true},
              {{40, 70}, false},
              {{69, 69}, true},
              {{70, 69}, false},
              {{9, 69}, false},
              {{10, 69}, true}},
             "triangle");
  // In row 10 the triangle spans 39.75 to 40.25 at the pixel centres' height and holds no centre,
  // so the top is 11 although the apex is at y = 10.
  EXPECT_EQ(t.GetRgnBox(), TRect(10, 11, 70, 70));  // the box of its pixels
}

TEST(Region, WindingAndAlternateDifferInsideAStar) {
  // The five points are joined in star order, so the edges cross. The outline goes twice around
  // the middle: nonzero for WINDING, even for ALTERNATE. A tip is enclosed once and is inside
  // under both rules.
  TPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  TRegion winding(star, 5, WINDING), alternate(star, 5, ALTERNATE);
  EXPECT_TRUE(winding.Contains(TPoint(50, 50)));
  EXPECT_FALSE(alternate.Contains(TPoint(50, 50)));
  EXPECT_TRUE(alternate.Contains(TPoint(50, 10)));  // a point of the star
  EXPECT_TRUE(winding.Contains(TPoint(50, 10)));
}

TEST(Region, DegeneratePolygonsAreEmpty) {
  TPoint line[] = {{0, 0}, {10, 10}, {20, 20}, {5, 5}};
  TPoint two[] = {{0, 0}, {50, 50}};
  struct {
    const char* name;
    TRegion region;
  } rows[] = {
      {"collinear", TRegion(line, 4, WINDING)},
      {"two points", TRegion(two, 2, WINDING)},
      {"one point", TRegion(two, 1, WINDING)},
      {"no point", TRegion(two, 0, WINDING)},
      {"negative count", TRegion(two, -3, WINDING)},
      {"null points", TRegion(static_cast<TPoint*>(nullptr), 3, WINDING)},
      {"empty rect", TRegion(TRect(5, 5, 5, 50))},
      {"default", TRegion()},
  };
  TBitmap bmp(60, 60);
  TMemoryDC dc(bmp);
  auto before = bmp.GetPixels();
  TBrush red(RGB(255, 0, 0));
  for (auto& r : rows) {
    // Starts as a non-zero box, so that the check below proves GetRgnBox overwrites it even for an
    // empty region.
    TRect box(1, 1, 1, 1);
    EXPECT_EQ(r.region.GetRgnBox(box), NULLREGION) << r.name;
    EXPECT_EQ(box, TRect(0, 0, 0, 0)) << r.name;
    EXPECT_TRUE(r.region.IsEmpty()) << r.name;
    for (int x = 0; x < 60; x += 3) EXPECT_FALSE(r.region.Contains(TPoint(x, x))) << r.name;
    dc.FillRgn(r.region, red);
    EXPECT_EQ(bmp.GetPixels(), before) << r.name << " painted";
  }
}

TEST(Region, ACountLargerThanThePointsGivenNeverReadsPast) {
  std::vector<TPoint> pts = {{0, 0}, {40, 0}, {40, 40}};
  // The vector overload limits the count to the vector's size, which a bare pointer could not
  // offer.
  TRegion r(pts, 1000, WINDING);  // reads three points only (ASan catches more)
  EXPECT_TRUE(r.Contains(TPoint(30, 10)));
  EXPECT_EQ(r.GetRgnBox().right, 40);
  TRegion none(pts, -1, WINDING);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(Region, CombinationsAndOffsets) {
  TRegion a(TRect(0, 0, 20, 20)), b(TRect(10, 10, 30, 30));
  // Four copies of a, since the compound operators change their left operand.
  TRegion u(a), i(a), d(a), x(a);
  u |= b, i &= b, d -= b, x ^= b;
  ExpectHits(u, {{{5, 5}, true}, {{25, 25}, true}, {{25, 5}, false}}, "union");
  ExpectHits(i, {{{15, 15}, true}, {{5, 5}, false}}, "intersection");
  ExpectHits(d, {{{5, 5}, true}, {{15, 15}, false}}, "difference");
  ExpectHits(x, {{{5, 5}, true}, {{15, 15}, false}, {{25, 25}, true}}, "xor");
  EXPECT_EQ(i.GetRgnBox(), TRect(10, 10, 20, 20));
  EXPECT_EQ(u.GetRgnBox(), TRect(0, 0, 30, 30));
  EXPECT_TRUE(a.Contains(TPoint(5, 5)));  // the copies changed, not the source
  a += TSize(100, 0);
  EXPECT_TRUE(a.Contains(TPoint(105, 5)));
  EXPECT_FALSE(a.Contains(TPoint(5, 5)));
  EXPECT_TRUE(a.Touches(TRect(110, 10, 200, 200)));
  EXPECT_FALSE(a.Touches(TRect(0, 0, 50, 50)));
}

TEST(Region, Int32ExtremesNeverOverflow) {
  TPoint far[] = {
      {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
  TRegion r(far, 4, ALTERNATE);
  EXPECT_TRUE(r.Contains(TPoint(0, 0)));
  EXPECT_TRUE(r.Contains(TPoint(INT32_MIN, INT32_MIN)));
  EXPECT_FALSE(r.Contains(TPoint(INT32_MAX, 0)));
  EXPECT_EQ(r.GetRgnBox(), TRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  // The left edge becomes INT32_MIN + 2 * INT32_MAX = INT32_MAX - 1. The point tested next is
  // inside only while the right edge stays beyond INT32_MAX, so clamping the stored shape instead
  // of its reported box would fail here.
  r += TSize(INT32_MAX, INT32_MAX);
  r += TSize(INT32_MAX, INT32_MAX);  // worked wider, the box clamped
  EXPECT_TRUE(r.Contains(TPoint(INT32_MAX, INT32_MAX)));
  TRegion e(TRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), TRegion::Ellipse);
  EXPECT_TRUE(e.Contains(TPoint(0, 0)));
  EXPECT_FALSE(e.Contains(TPoint(INT32_MIN, INT32_MIN)));
}

}  // namespace
