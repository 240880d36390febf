/*
 * Pins down the geometry of selection handles without drawing: the hit code of a point, the cursor
 * for a code, and what a move does to the shape. In a rectangle, codes 0 to 8 run row by row from
 * the top left corner, with 4 for the middle. A polygon gives 12 on a vertex handle and 4
 * elsewhere inside, and -1 means outside. Several tests feed tables of points to ExpectHits, often
 * in pairs on either side of a boundary, so that a shift by one unit shows. Right and bottom edges
 * lie outside the shape.
 */
#include "pages/TPolyUIHandle.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/window/Cursor.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr unsigned kSelect = TPolyUIHandle::DashedFrame | TPolyUIHandle::Handles;  // 12

struct HitCase {
  int x, y, code;
};

// A failure is reported from the loop's own line whatever the case, so the message adds the point.
void ExpectHits(const TPolyUIHandle& h, std::initializer_list<HitCase> cases) {
  for (const HitCase& c : cases) EXPECT_EQ(h.HitTest(TPoint(c.x, c.y)), c.code) << "at " << c.x << "," << c.y;
}

// Frame (100, 100, 200, 160), thickness 8: inner box (108, 108, 192, 152); the middle handles
// reach 4 units either side of x 150 and y 130.
TEST(TPolyUIHandleTest, RectangleHitCodesOnBothSidesOfEveryBoundary) {
  // Style 10 contains the handles bit 8. Along the border a point between two handles gives 4, the
  // same as the inside. The middle handles take 146 to 154, nine units, one more than the eight
  // pixels painted for a box of this thickness.
  TPolyUIHandle h(TRect(100, 100, 200, 160), 10, 8);
  ExpectHits(h, {
                    // the worked examples
                    {150, 100, 1},
                    {150, 104, 1},
                    {103, 130, 3},
                    {125, 102, 4},
                    {150, 130, 4},
                    {199, 159, 8},
                    {200, 160, -1},
                    // outer edges: left and top inside, right and bottom outside
                    {99, 100, -1},
                    {100, 99, -1},
                    {100, 100, 0},
                    {199, 100, 2},
                    {200, 100, -1},
                    {100, 159, 6},
                    {100, 160, -1},
                    // inner edges: the corner column ends at 107 / starts at 192
                    {107, 104, 0},
                    {108, 104, 4},
                    {191, 104, 4},
                    {192, 104, 2},
                    {104, 107, 0},
                    {104, 108, 4},
                    {104, 151, 4},
                    {104, 152, 6},
                    // middle handles include both ends: 146..154 and 126..134
                    {145, 100, 4},
                    {146, 100, 1},
                    {154, 100, 1},
                    {155, 100, 4},
                    {150, 159, 7},
                    {146, 152, 7},
                    {155, 152, 4},
                    {100, 125, 4},
                    {100, 126, 3},
                    {107, 134, 3},
                    {107, 135, 4},
                    {195, 126, 5},
                    {199, 134, 5},
                    {199, 135, 4},
                    {192, 125, 4},
                    // the inside
                    {108, 108, 4},
                    {191, 151, 4},
                });
}

TEST(TPolyUIHandleTest, WithoutHandlesEveryPointInsideIsCentre) {
  // None of these styles contains bit 8, so even corner points give 4.
  for (unsigned style : {0u, 2u, 4u, 16u, 20u}) {
    TPolyUIHandle h(TRect(100, 100, 200, 160), style, 8);
    ExpectHits(h,
               {{100, 100, 4}, {150, 100, 4}, {103, 130, 4}, {199, 159, 4}, {200, 159, -1}, {99, 130, -1}});
  }
}

TEST(TPolyUIHandleTest, OddThicknessTakesTruncatedHalves) {
  // thickness 7: inner (7, 7, 93, 93), middle at 7 + 43 = 50, reaching 3 either side
  TPolyUIHandle h(TRect(0, 0, 100, 100), 8, 7);
  // Here x 6 is the last unit of the left column and x 93 the first of the right one.
  ExpectHits(
      h, {{46, 0, 4}, {47, 0, 1}, {53, 6, 1}, {54, 6, 4}, {6, 47, 3}, {6, 46, 4}, {93, 53, 5}, {93, 54, 4}});
}

TEST(TPolyUIHandleTest, CursorTable) {
  // Opposite handles share a cursor, such as 0 and 8 or 2 and 6. The unused codes 9 to 11 between
  // the rectangle's codes and the polygon's 12 give 0, and the extreme values would expose a table
  // lookup without a range check.
  const struct {
    int code, cursor;
  } table[] = {{-1, 0},         {0, IDC_SIZENWSE}, {1, IDC_SIZENS},   {2, IDC_SIZENESW},
               {3, IDC_SIZEWE}, {4, IDC_ARROW},    {5, IDC_SIZEWE},   {6, IDC_SIZENESW},
               {7, IDC_SIZENS}, {8, IDC_SIZENWSE}, {12, IDC_SIZEALL}, {9, 0},
               {10, 0},         {11, 0},           {13, 0},           {-2, 0},
               {kMin, 0},       {kMax, 0}};
  for (const auto& t : table) EXPECT_EQ(TPolyUIHandle::GetCursorId(t.code), t.cursor) << t.code;
}

TEST(TPolyUIHandleTest, MoveOffsetsFrameOrCopiedPointsOnly) {
  TPolyUIHandle r(TRect(10, 20, 30, 40), 8, 4);
  r.Move(5, -7);
  EXPECT_EQ(r.GetBoundingRect(), TRect(15, 13, 35, 33));

  const TPoint pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  TPolyUIHandle p(pts, 4, 8, 4);
  p.Move(3, 4);
  EXPECT_EQ(p.GetPoints()[2], TPoint(13, 14));
  EXPECT_EQ(pts[2], TPoint(10, 10));  // the caller's points are untouched
  // The bounding box has moved with the copied points, so the region used for hits cannot stay
  // behind.
  EXPECT_EQ(p.GetBoundingRect(), TRect(3, 4, 13, 14));
}

// Square (100, 100)-(200, 200), thickness 8: vertex boxes run from -4 inclusive to +4 exclusive.
TEST(TPolyUIHandleTest, PolygonVertexHandlesCountOnlyInsideTheRegion) {
  const TPoint square[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  TPolyUIHandle h(square, 4, 10, 8);
  EXPECT_EQ(h.GetBoundingRect(), TRect(100, 100, 200, 200));
  // Vertex 1 at x 200 has a box from 196 to 203, but the region ends before 200, so just 196 to
  // 199 can be hit. For vertex 0 the part of the box below 100 is lost in the same way.
  ExpectHits(h, {
                    {97, 97, -1},  // in vertex 0's box, outside the polygon
                    {99, 100, -1},
                    {100, 100, 12},
                    {103, 103, 12},
                    {104, 103, 4},
                    {103, 104, 4},
                    {150, 150, 4},
                    {199, 199, 12},
                    {200, 199, -1},
                    {196, 100, 12},
                    {195, 100, 4},
                });
  EXPECT_EQ(h.VertexAt(TPoint(101, 101)), 0);
  EXPECT_EQ(h.VertexAt(TPoint(197, 102)), 1);
  EXPECT_EQ(h.VertexAt(TPoint(199, 199)), 2);
  EXPECT_EQ(h.VertexAt(TPoint(102, 198)), 3);
  EXPECT_EQ(h.VertexAt(TPoint(150, 150)), -1);
  EXPECT_EQ(h.VertexAt(TPoint(97, 97)), -1);

  TPolyUIHandle noHandles(square, 4, 4, 8);
  EXPECT_EQ(noHandles.HitTest(TPoint(100, 100)), 4);
  EXPECT_EQ(noHandles.VertexAt(TPoint(100, 100)), 0);  // vertex lookup does not depend on the style

  TPolyUIHandle rect(TRect(100, 100, 200, 200), 10, 8);
  // A rectangle has no vertices to look up, so even a corner with a handle gives -1.
  EXPECT_EQ(rect.VertexAt(TPoint(100, 100)), -1);
}

TEST(TPolyUIHandleTest, OverlappingVertexBoxesGiveTheFirstVertex) {
  const TPoint pts[] = {{0, 0}, {2, 0}, {50, 50}, {0, 50}};
  // The first box covers x -4 to 3 and the second -2 to 5. At x 1 both match and the lower index
  // wins; at x 4 the second alone matches.
  TPolyUIHandle h(pts, 4, 8, 8);
  EXPECT_EQ(h.VertexAt(TPoint(1, 1)), 0);
  EXPECT_EQ(h.VertexAt(TPoint(4, 3)), 1);
}

// Pixels belong to the region when their centre lies inside it.
TEST(TPolyUIHandleTest, PolygonRegionFollowsPixelCentres) {
  const TPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
  TPolyUIHandle h(triangle, 3, 4, 8);
  // Pixel (8, 0) has its centre at (8.5, 0.5), a sum of 9 and inside the slanted edge x + y = 10.
  // Pixel (9, 0) sums to exactly 10, lies on that edge and is left out. Hence the bounding box
  // ends at 9, although the points reach 10.
  ExpectHits(h,
             {{0, 0, 4}, {8, 0, 4}, {9, 0, -1}, {4, 4, 4}, {5, 4, -1}, {0, 8, 4}, {0, 9, -1}, {-1, 0, -1}});
  EXPECT_EQ(h.GetBoundingRect(), TRect(0, 0, 9, 9));
}

TEST(TPolyUIHandleTest, RegionUsesWindingFill) {
  // a pentagram: its centre is wound twice, so winding fill covers it (alternate fill would not)
  const TPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  // Half a unit decides the first row. At y 1.5 the tip spans about 49.52 to 50.48, between the
  // pixel centres 49.5 and 50.5; at y 2.5 it spans about 49.19 to 50.81 and covers both, so the
  // region starts at row 2.
  TPolyUIHandle h(star, 5, 8, 4);
  EXPECT_EQ(h.HitTest(TPoint(50, 50)), 4);
  EXPECT_EQ(h.HitTest(TPoint(50, 95)), -1);
  // the apex covers no pixel centre in its first two rows
  EXPECT_EQ(h.GetBoundingRect().top, 2);
  EXPECT_EQ(h.GetBoundingRect().bottom, 90);
}

TEST(TPolyUIHandleTest, DegeneratePolygonsAreEmpty) {
  const TPoint line[] = {{0, 0}, {50, 50}, {100, 100}, {25, 25}};
  const TPoint flat[] = {{0, 10}, {100, 10}, {40, 10}};
  const TPoint back[] = {{0, 0}, {10, 0}, {10, 10}, {10, 0}};  // out and back: no area
  const TPoint three[] = {{0, 0}, {100, 0}, {100, 100}};
  struct Case {
    std::span<const TPoint> pts;
    int32_t count;
  } cases[] = {{line, 4}, {flat, 3}, {back, 4}, {three, 0}, {three, 1}, {three, 2}, {{}, 0}};
  // Collinear points, a path that retraces itself and too small a count all end alike: a zero
  // bounding box and no hits. Even the points themselves give no vertex, because a vertex box
  // counts only where it overlaps the region.
  for (const Case& c : cases) {
    TPolyUIHandle h(c.pts, c.count, 12, 8);
    EXPECT_EQ(h.GetBoundingRect(), TRect(0, 0, 0, 0)) << c.count;
    for (const TPoint& p : c.pts) {
      EXPECT_EQ(h.HitTest(p), -1);
      EXPECT_EQ(h.VertexAt(p), -1);
    }
    EXPECT_EQ(h.HitTest(TPoint(50, 10)), -1);
  }
}

TEST(TPolyUIHandleTest, CountBeyondThePointsGivenCopiesOnlyThose) {
  const std::vector<TPoint> pts = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  // The count is an upper bound: the span's four points are copied however large it is, and kMax
  // would expose an allocation sized by the count. Negative counts below copy nothing.
  for (int32_t count : {5, 8, 1000, kMax}) {
    TPolyUIHandle h(pts, count, 10, 8);
    EXPECT_EQ(h.GetPointCount(), 4);
    EXPECT_EQ(h.GetBoundingRect(), TRect(0, 0, 100, 100));
  }
  for (int32_t count : {-1, -8, kMin}) {
    TPolyUIHandle h(pts, count, 10, 8);
    EXPECT_EQ(h.GetPointCount(), 0);
    EXPECT_EQ(h.HitTest(TPoint(50, 50)), -1);
    EXPECT_EQ(h.GetBoundingRect(), TRect());
  }
  TPolyUIHandle first3(pts, 3, 10, 8);
  EXPECT_EQ(first3.GetPointCount(), 3);
  EXPECT_EQ(first3.HitTest(TPoint(10, 90)), -1);  // below the diagonal of the first three
}

TEST(TPolyUIHandleTest, CoordinatesAtTheInt32ExtremesNeverOverflow) {
  // The inner box is 4294967279 wide, too much for 32 bits. Half of that, 2147483639, added to
  // kMin + 8 gives the middle -1, so the top handle runs from -5 to 3.
  TPolyUIHandle whole(TRect(kMin, kMin, kMax, kMax), 10, 8);
  // inner (kMin + 8, kMin + 8, kMax - 8, kMax - 8); its middle is -1, wider than 32 bits would give
  ExpectHits(whole, {{kMin, kMin, 0},
                     {-1, kMin, 1},
                     {3, kMin, 1},
                     {4, kMin, 4},
                     {kMax - 1, kMin, 2},
                     {kMax, 0, -1},
                     {0, 0, 4},
                     {kMin, -1, 3},
                     {kMax - 1, kMax - 1, 8}});
  TPolyUIHandle huge(TRect(-10, -10, 10, 10), 8, kMax);  // no inner box: all corner
  EXPECT_EQ(huge.HitTest(TPoint(0, 0)), 0);
  // Adding this thickness to -10 would overflow 32 bits. The point stays in the centre, with code
  // 4.
  TPolyUIHandle negative(TRect(-10, -10, 10, 10), 8, kMin);
  EXPECT_EQ(negative.HitTest(TPoint(0, 0)), 4);

  const TPoint corners[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
  // The box of a vertex at kMin would begin at kMin - 4 and that of one at kMax would end beyond
  // kMax, so neither can be worked out in 32 bits.
  TPolyUIHandle poly(corners, 4, 10, 8);
  EXPECT_EQ(poly.GetBoundingRect(), TRect(kMin, kMin, kMax, kMax));
  ExpectHits(
      poly, {{0, 0, 4}, {kMin, kMin, 12}, {kMax - 1, kMax - 1, 12}, {kMax, 0, -1}, {kMax - 4, kMax - 4, 12}});
  // Coordinates are clamped one by one: kMin + kMax is -1, while kMax + kMax stays at kMax. The
  // shape shrinks, so the opposite move would not bring it back.
  poly.Move(kMax, kMax);
  EXPECT_EQ(poly.GetPoints()[0], TPoint(-1, -1));
  EXPECT_EQ(poly.GetPoints()[2], TPoint(kMax, kMax));  // stops at the limit

  const TPoint corner[] = {{kMax - 10, kMax - 10}, {kMax, kMax - 10}, {kMax, kMax}, {kMax - 10, kMax}};
  TPolyUIHandle small(corner, 4, 8, 4);
  EXPECT_EQ(small.GetBoundingRect(), TRect(kMax - 10, kMax - 10, kMax, kMax));
  EXPECT_EQ(small.HitTest(TPoint(kMax - 1, kMax - 1)), 12);
  EXPECT_EQ(small.HitTest(TPoint(kMax - 5, kMax - 5)), 4);

  const TPoint sliver[] = {{kMin, kMin}, {kMax, kMax}, {kMin + 1, kMin}};
  TPolyUIHandle s(sliver, 3, 8, 4);
  // Halfway along, the sliver is about half a unit wide. In row 100 it runs from x 100.5 to about
  // 101, so pixel 100, whose centre lies on the left edge, is the one covered. The edges span
  // almost 2^32 both ways, and products of such spans go beyond a signed 64-bit integer.
  EXPECT_EQ(s.HitTest(TPoint(100, 100)), 4);
  EXPECT_EQ(s.HitTest(TPoint(101, 100)), -1);
  EXPECT_EQ(s.HitTest(TPoint(-100, 100)), -1);

  TPolyUIHandle r(TRect(kMax - 5, kMin, kMax, kMin + 5), 8, 2);
  // Left and right both stop at kMax, top and bottom both at kMin, so the frame collapses to an
  // empty one.
  r.Move(10, -10);
  EXPECT_EQ(r.GetBoundingRect(), TRect(kMax, kMin, kMax, kMin));
}

}  // namespace
