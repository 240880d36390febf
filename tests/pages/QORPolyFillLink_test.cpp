/*
 * Checks a filled polygon control that stores eight points and a separate count of those in use.
 * The count may hold a value outside 0 to 8: it is kept as it is in memory and in the page record,
 * while the code that walks the points uses a bounded one. The tests follow this rule through CSV,
 * moving, hit testing, the record and painting, where a pentagram shows the winding fill.
 */
#include "pages/QORPolyFillLink.h"

#include <gtest/gtest.h>

#include "support/LinkTestSupport.h"

namespace {

class QORPolyFillLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORPolyFillLinkTest, DefaultsAndCopy) {
  QORPolyFillLink c;
  EXPECT_EQ(c.GetType(), PolyFillLink);
  EXPECT_EQ(c.GetRect(), TRect(10, 10, 70, 70));
  EXPECT_EQ(c.PointCount, 3);
  std::array<TPoint, 8> want = {TPoint(40, 10), TPoint(10, 70), TPoint(70, 70)};
  EXPECT_EQ(c.Points, want);
  EXPECT_EQ(c.Spare, 14);
  c.PointCount = 5;
  // Point 7 lies beyond the count of 5 and must be copied all the same.
  c.Points[7] = TPoint(-8, 9);
  c.Device = 2, c.MemoryType = 3, c.Address = 4, c.Bit = 5;
  c.Rows = ExpectedColorRows(6);
  c.SetLastValue(-1);
  QORPolyFillLink copy(c);
  EXPECT_EQ(copy.PointCount, 5);
  EXPECT_EQ(copy.Points, c.Points);  // all eight
  EXPECT_EQ(copy.Rows, c.Rows);
  EXPECT_EQ(copy.Device, 2);
  EXPECT_EQ(copy.MemoryType, 3);
  EXPECT_EQ(copy.Address, 4);
  EXPECT_EQ(copy.Bit, 5);
  EXPECT_EQ(copy.GetRect(), c.GetRect());
  EXPECT_EQ(copy.GetLastValue(), 0);
}

TEST_F(QORPolyFillLinkTest, CsvListsAllEightPointsWhateverTheCount) {
  QORPolyFillLink c;
  for (int32_t count : {3, 1, 9, -4}) {
    c.PointCount = count;
    c.SetDescription("a,b");
    std::string line;
    c.ExportCSV(line);
    // The count is not written, so the line is the same for the four counts, and the unused points
    // appear as zeros.
    EXPECT_EQ(line, "PFL,40,10,10,70,70,70,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"a,b\"") << count;
  }
}

TEST_F(QORPolyFillLinkTest, PointCountsOutsideOneToEightAreKeptAndUsedBounded) {
  QORPolyFillLink c;
  // Negative counts are used as 0 and counts above 8 as 8, so a loop over the points stays within
  // the array.
  for (auto [count, used] : {std::pair{0, 0}, {-3, 0}, {1, 1}, {8, 8}, {9, 8}, {INT32_MAX, 8}}) {
    c.PointCount = count;
    EXPECT_EQ(c.UsedPoints(), used) << count;
  }
  c.PointCount = 1000;
  for (int i = 0; i < 8; ++i) c.Points[i] = TPoint(i, i);
  c.OffsetPoints(10, 20);  // moves the eight there are, nothing beyond
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c.Points[i], TPoint(i + 10, i + 20));
  EXPECT_EQ(c.PointCount, 1000);
  c.PointCount = 2;
  c.OffsetPoints(1, 1);
  // Point 1 stood at (11, 21) and moves by one; point 2 already stood at (12, 22), so the two now
  // coincide.
  EXPECT_EQ(c.Points[1], TPoint(12, 22));
  EXPECT_EQ(c.Points[2], TPoint(12, 22));  // not in use: unmoved
}

TEST_F(QORPolyFillLinkTest, HitTestAndBoxTakeOnlyThePointsInUseWithWindingFill) {
  QORPolyFillLink c;
  c.Points = {TPoint(0, 0), TPoint(100, 0), TPoint(100, 100), TPoint(0, 100)};
  c.PointCount = 3;  // the triangle of the first three
  EXPECT_TRUE(c.HitTest(TPoint(90, 10)));
  EXPECT_FALSE(c.HitTest(TPoint(10, 90)));
  // The test is against the bounding box, not the outline: this rectangle includes the corner (0,
  // 100), which the triangle leaves out.
  EXPECT_TRUE(c.ContainsRect(TRect(0, 0, 100, 100)));  // the box, every edge inclusive
  EXPECT_FALSE(c.ContainsRect(TRect(0, 0, 101, 100)));
  c.PointCount = 4;
  EXPECT_TRUE(c.HitTest(TPoint(10, 90)));

  // a pentagram: its centre is inside under the winding rule (alternate would leave it out)
  c.Points = {TPoint(50, 0), TPoint(79, 90), TPoint(2, 35), TPoint(98, 35), TPoint(21, 90)};
  c.PointCount = 5;
  // The outline runs round the centre twice. Winding fill counts that as inside, while an
  // alternate fill sees an even number of crossings.
  EXPECT_TRUE(c.HitTest(TPoint(50, 50)));

  for (int32_t count : {1, 2, 0, -5}) {  // no surface: nothing hits, nothing is contained
    c.PointCount = count;
    EXPECT_FALSE(c.HitTest(TPoint(50, 0))) << count;
    EXPECT_FALSE(c.ContainsRect(TRect(50, 0, 50, 0))) << count;
  }
  c.Points = {TPoint(0, 0), TPoint(10, 0), TPoint(10, 10), TPoint(0, 10),
              TPoint(0, 0), TPoint(0, 0),  TPoint(0, 0),   TPoint(0, 0)};
  // The four spare points all lie on the first corner, so using them closes the square without
  // changing its surface.
  c.PointCount = 1000;  // the eight there are
  EXPECT_TRUE(c.HitTest(TPoint(5, 5)));
  EXPECT_EQ(c.UsedPoints(), 8);
}

TEST_F(QORPolyFillLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  // Besides a normal count, one above 8 and a negative one, neither of which may be corrected on
  // reading or writing.
  for (int32_t count : {4, 300, -2}) {
    PageBytes page = BeginOneControlPage("QORPolyFillLink", PolyFillLink, TRect(0, 0, 90, 90), "poly");
    page.Word(1).Word(2).Word(3);
    HandColorRows(page, 5);
    page.Byte(6).Word(7).Word(uint32_t(count));
    // Eight points are stored whatever the count says. The first x is 0 x 11 - 5 = -5, so a
    // negative coordinate is covered too.
    for (int i = 0; i < 8; ++i) page.Raw4(uint32_t(i * 11 - 5)).Raw4(uint32_t(i * 13));
    EndControl(page);

    TPageRead read = ReadPageBytes(dir, page.b);
    auto& c = read.Control<QORPolyFillLink>();
    EXPECT_EQ(c.Device, 1);
    EXPECT_EQ(c.MemoryType, 2);
    EXPECT_EQ(c.Address, 3);
    EXPECT_EQ(c.Rows, ExpectedColorRows(5));
    EXPECT_EQ(c.Bit, 6);
    EXPECT_EQ(c.Spare, 7);
    EXPECT_EQ(c.PointCount, count);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.Points[i], TPoint(i * 11 - 5, i * 13));
    EXPECT_EQ(read.Rewritten(dir), page.b);
  }
}

}  // namespace

namespace {

class PolyFillLive : public LinkDeviceFixture {
 protected:
  void Update(QORCtrl& c, int32_t force) {
    QORDrawContext dc = Context(&canvas.DC(), force, RGB(255, 255, 255));
    c.Update(dc);
  }
  TPageCanvas canvas;
};

TEST_F(PolyFillLive, OnlyTheFirstCountPointsArePaintedWithWindingFill) {
  QORPolyFillLink c;
  c.MemoryType = mtAnalog16;
  c.Address = 30;
  c.Rows[0] = {0, RGB(0, 128, 0), RGB(0, 128, 0)};
  // The corners of a square. The first three cover its upper right half with (590, 110), and the
  // fourth adds the lower left half with (510, 190).
  c.Points = {TPoint(500, 100), TPoint(600, 100), TPoint(600, 200), TPoint(500, 200)};
  c.PointCount = 3;
  Set(30, 7);
  Update(c, 1);
  EXPECT_EQ(canvas.At(590, 110), RGB(0, 128, 0));
  EXPECT_EQ(canvas.At(510, 190), TPageCanvas::kMarker);  // the fourth point is not in use
  c.PointCount = 4;
  // Forced, because only the outline has changed and the value read is still 7.
  Update(c, 1);
  EXPECT_EQ(canvas.At(510, 190), RGB(0, 128, 0));

  // Wipes the square, so that the colour found below can only come from the pentagram.
  canvas.Fill(TPageCanvas::kMarker);
  c.Points = {TPoint(700, 300), TPoint(758, 480), TPoint(604, 370), TPoint(796, 370), TPoint(642, 480)};
  c.PointCount = 5;
  Update(c, 1);
  EXPECT_EQ(canvas.At(700, 400), RGB(0, 128, 0));  // the pentagram's centre: winding
}

TEST_F(PolyFillLive, WithoutSurfaceNothingIsPaintedNotEvenTheHatch) {
  QORPolyFillLink c;
  c.Device = 4;  // a failed read
  c.PointCount = 2;
  Update(c, 1);
  // The default triangle lies within this area, so a full count of marker pixels means that
  // nothing was drawn.
  EXPECT_EQ(canvas.Count(TRect(0, 0, 100, 100), TPageCanvas::kMarker), canvas.Pixels(TRect(0, 0, 100, 100)));
  c.PointCount = 3;
  Update(c, 1);
  // The triangle's top is at (40, 10) and its base at y 70. At y 30 it reaches from x 30 to 50, so
  // this block lies inside it.
  EXPECT_TRUE(canvas.IsHatched(TRect(35, 30, 45, 60), RGB(255, 255, 255)));
}

}  // namespace
