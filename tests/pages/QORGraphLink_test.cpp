/*
 * Checks a trend control that samples a register on clock seconds, keeps a bounded history and
 * draws it as a line. The first tests cover defaults, the page record, the history limit and the
 * mapping of a value to a pixel row. The live tests replace the clock with the variable now, so
 * time moves only when a test assigns it; register and second must be set before the Update that
 * is to sample them. History and last read status stay in the control between updates.
 */
#include "pages/QORGraphLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "pages/LocalClock.h"
#include "support/LinkTestSupport.h"

namespace {

class QORGraphLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORGraphLinkTest, DefaultsCopyAndCsv) {
  QORGraphLink c;
  EXPECT_EQ(c.GetType(), GraphLink);
  EXPECT_EQ(c.GetRect(), TRect(10, 10, 120, 40));
  EXPECT_EQ(c.TraceColor, RGB(0, 0, 255));
  EXPECT_EQ(c.BackgroundColor, RGB(128, 128, 128));
  EXPECT_EQ(c.SampleInterval, 1);
  EXPECT_EQ(c.Scaling, 0);
  EXPECT_EQ(c.RawOffset, 1);
  EXPECT_EQ(c.RangeLow, 6400.0f);
  EXPECT_EQ(c.DisplayHigh, 100.0f);
  EXPECT_TRUE(c.GetHistory().empty());
  c.Device = 3, c.MemoryType = 1, c.Address = 8, c.SampleInterval = 5, c.TraceColor = RGB(1, 1, 1);
  c.DisplayLow = -10;
  c.SetDescription("trend");
  QORGraphLink copy(c);
  EXPECT_EQ(copy.SampleInterval, 5);
  EXPECT_EQ(copy.TraceColor, RGB(1, 1, 1));
  EXPECT_EQ(copy.DisplayLow, -10.0f);
  std::string line;
  copy.ExportCSV(line);
  // There is no bit column between address and description, and the sampling, colour and range
  // settings are not exported.
  EXPECT_EQ(line, "GL,10,10,120,40,3,1,8,trend");
}

TEST_F(QORGraphLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORGraphLink", GraphLink, TRect(0, 0, 300, 100), "graph");
  // The background colour comes before the trace colour, followed by interval, scaling and raw
  // offset. The six floats after them are low and high pairs for range, scale and display.
  page.Word(2).Word(3).Word(4).Raw4(RGB(9, 9, 9)).Raw4(RGB(200, 0, 0)).Word(uint32_t(-3)).Word(1).Word(0);
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) page.Float(f);
  EndControl(page);

  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORGraphLink>();
  EXPECT_EQ(c.Device, 2);
  EXPECT_EQ(c.MemoryType, 3);
  EXPECT_EQ(c.Address, 4);
  EXPECT_EQ(c.BackgroundColor, RGB(9, 9, 9));
  EXPECT_EQ(c.TraceColor, RGB(200, 0, 0));
  // The field keeps the stored -3 and only EffectiveInterval() corrects it; changing the field on
  // reading would break the byte-for-byte rewrite below.
  EXPECT_EQ(c.SampleInterval, -3);
  EXPECT_EQ(c.EffectiveInterval(), 1);  // a negative interval counts as 1
  EXPECT_EQ(c.Scaling, 1);
  EXPECT_EQ(c.RawOffset, 0);
  EXPECT_EQ(c.RangeLow, 1.0f);
  EXPECT_EQ(c.RangeHigh, 2.0f);
  EXPECT_EQ(c.ScaleLow, 3.0f);
  EXPECT_EQ(c.ScaleHigh, 4.0f);
  EXPECT_EQ(c.DisplayLow, 5.0f);
  EXPECT_EQ(c.DisplayHigh, 6.0f);
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

TEST_F(QORGraphLinkTest, HistoryBoundByWidthAtLeastOneAtMostThePage) {
  QORGraphLink c;
  for (auto [l, r, cap] :
       {std::tuple{0, 50, 50}, {10, 10, 1}, {10, 0, 1}, {0, 5000, 1268}, {INT32_MIN, INT32_MAX, 1268}}) {
    // An empty or reversed rectangle still allows one sample. The last case is wider than a signed
    // 32-bit number can hold, and must end at the page limit of 1268 instead of wrapping to a
    // negative width and a capacity of 1.
    c.SetRect(TRect(l, 0, r, 10));
    EXPECT_EQ(c.Capacity(), size_t(cap)) << l << ".." << r;
  }
}

TEST_F(QORGraphLinkTest, SampleYLimitedInsideTheRectangle) {
  QORGraphLink c;
  c.SetRect(TRect(0, 100, 50, 200));
  // The rectangle is 100 high and the display range is 0 to 100, so one unit is one pixel: 200 -
  // 50 = 150. The ends would fall on 200 and 100 and are pulled inside to 198 and 101.
  EXPECT_EQ(c.SampleY(50.0f), 150);
  EXPECT_EQ(c.SampleY(0.0f), 198);    // bottom - 2
  EXPECT_EQ(c.SampleY(100.0f), 101);  // top + 1
  EXPECT_EQ(c.SampleY(1e38f), 101);
  EXPECT_EQ(c.SampleY(-INFINITY), 198);
  // NaN and infinities need a defined result before the conversion to an integer, which C++ leaves
  // undefined for values that do not fit.
  EXPECT_EQ(c.SampleY(NAN), 101);
}

}  // namespace

namespace {

constexpr COLORREF kBack = RGB(255, 255, 224), kTrace = RGB(0, 0, 255), kPage = RGB(255, 255, 255);

class GraphLinkLive : public LinkDeviceFixture {
 protected:
  void SetUp() override {
    LinkDeviceFixture::SetUp();
    SetLocalSecondsSource([this] { return now; });
  }
  void TearDown() override {
    // The clock source captures this fixture, so it is removed before the fixture is destroyed; a
    // later clock reading would otherwise use a dead object.
    SetLocalSecondsSource({});
    LinkDeviceFixture::TearDown();
  }
  QORGraphLink Make(int32_t interval) {
    QORGraphLink c;
    c.SetRect(kBox);
    c.MemoryType = mtAnalog16;
    c.Address = 100;
    c.SampleInterval = interval;
    c.BackgroundColor = kBack;
    return c;
  }
  void Update(QORCtrl& c, int32_t force = 0) {
    QORDrawContext dc = Context(&canvas.DC(), force, kPage);
    c.Update(dc);
  }
  // Ten refreshes a second, from second `from` to just before `to`.
  void Run(QORGraphLink& c, int64_t from, int64_t to) {
    // The loop counts with the fixture's own now, which is what the clock source returns, and
    // leaves it at the end second.
    for (now = from; now < to; ++now)
      for (int i = 0; i < 10; ++i) Update(c);
  }
  static inline const TRect kBox{100, 700, 300, 800};
  int64_t now = 1000;
  TPageCanvas canvas;
};

TEST_F(GraphLinkLive, OneSamplePerIntervalOnTheClockSeconds) {
  Set(100, 50);
  QORGraphLink c = Make(5);
  Run(c, 1001, 1016);  // 1005, 1010, 1015
  EXPECT_EQ(c.GetHistory().size(), 3u);
  QORGraphLink every = Make(0);
  Run(every, 2000, 2002);
  // Interval 0 samples on each update and ignores the clock: two seconds of ten refreshes give 20.
  EXPECT_EQ(every.GetHistory().size(), 20u);
  QORGraphLink negative = Make(-4);  // counts as 1
  Run(negative, 3000, 3004);
  EXPECT_EQ(negative.GetHistory().size(), 4u);
  QORGraphLink copy(c);
  EXPECT_TRUE(copy.GetHistory().empty());
}

TEST_F(GraphLinkLive, TheNewestSampleAtTheRightStepUnitsApartLimitedInY) {
  QORGraphLink c = Make(5);
  Set(100, 50);
  now = 1005;
  Update(c);
  EXPECT_TRUE(canvas.IsAll(kBox, kBack));  // one point: no line
  Set(100, 150);                           // above display high: at top + 1
  now = 1010;
  Update(c);
  TRect ink = canvas.InkBox(kBox, kTrace);
  // The newest point sits at right - 2 = 298, and the one before it is 5 pixels to the left
  // because the interval is 5. After a third sample the line reaches back 10 pixels, to 288.
  EXPECT_NEAR(ink.right, kBox.right - 2, 1);
  EXPECT_NEAR(ink.left, kBox.right - 2 - 5, 1);
  EXPECT_NEAR(ink.top, kBox.top + 1, 1);
  EXPECT_NEAR(ink.bottom, 750, 1);
  EXPECT_GE(ink.top, kBox.top);
  Set(100, 0);  // at display low: bottom - 2
  now = 1015;
  Update(c);
  ink = canvas.InkBox(kBox, kTrace);
  EXPECT_NEAR(ink.bottom, kBox.bottom - 2, 1);
  EXPECT_NEAR(ink.left, kBox.right - 2 - 10, 1);
  EXPECT_LE(ink.bottom, kBox.bottom);
}

TEST_F(GraphLinkLive, HistoryBoundByTheWidth) {
  Set(100, 10);
  QORGraphLink c = Make(0);
  c.SetRect(TRect(100, 700, 150, 800));
  for (int i = 0; i < 51; ++i) Update(c);
  // The 51st sample pushes out the oldest, because a width of 50 allows 50.
  EXPECT_EQ(c.GetHistory().size(), 50u);
  // The limit follows the current rectangle, so the 50 samples already held shrink to one on the
  // next updates.
  c.SetRect(TRect(100, 700, 100, 800));  // no width: a single sample, no line
  for (int i = 0; i < 3; ++i) Update(c);
  EXPECT_EQ(c.GetHistory().size(), 1u);
  c.SetRect(TRect(-2000000000, 700, 2000000000, 800));
  for (int i = 0; i < 1300; ++i) Update(c);
  EXPECT_EQ(c.GetHistory().size(), 1268u);  // never more than the page is wide
}

TEST_F(GraphLinkLive, AFailedSampleHatchesUntilOneSucceeds) {
  QORGraphLink c = Make(1);
  c.Address = 900;  // outside the scan window
  now = 1001;
  Update(c);
  EXPECT_TRUE(canvas.IsHatched(kBox, kPage));
  canvas.Fill(TPageCanvas::kMarker);
  Update(c, 1);  // forced, no sampling due: the last read status decides
  EXPECT_TRUE(canvas.IsHatched(kBox, kPage));
  c.Address = 100;
  // A new second is needed as well as the valid address: with interval 1, a further update within
  // second 1001 would take no sample and the hatching would stay.
  now = 1002;
  Update(c);
  EXPECT_TRUE(canvas.IsAll(kBox, kBack));

  QORGraphLink fresh = Make(1);  // a forced paint before any sample: good, empty trace
  now = 1002;
  Update(fresh, 1);
  EXPECT_TRUE(canvas.IsAll(kBox, kBack));
}

TEST_F(GraphLinkLive, InvalidRangesFillSolidGreyAndBitsPaintNothing) {
  Set(100, 10);
  struct Case {
    // Each case spoils one range through its low bound. In the first, display low equals the
    // display high of 100, which leaves no span to scale over; the range bound is tried with
    // scaling switched on.
    float displayLow, scaleLow, rangeLow;
    int32_t scaling;
  } cases[] = {{100, 0, 6400, 0}, {0, 100, 6400, 0}, {0, 0, 32000, 1}};
  int64_t second = 5000;
  for (const Case& k : cases) {
    QORGraphLink c = Make(1);
    c.DisplayLow = k.displayLow, c.ScaleLow = k.scaleLow, c.RangeLow = k.rangeLow, c.Scaling = k.scaling;
    // Moving on one second makes a sample due for each new control.
    now = ++second;
    canvas.Fill(TPageCanvas::kMarker);
    Update(c);
    // Make() sets a different background colour, so this grey cannot be the ordinary background of
    // an empty trace.
    EXPECT_TRUE(canvas.IsAll(kBox, RGB(128, 128, 128))) << k.displayLow << " " << k.scaleLow;
  }
  SetFloat(102, NAN);
  QORGraphLink nan = Make(1);
  nan.MemoryType = mtIEEEFloat;
  nan.Address = 102;
  now = ++second;
  canvas.Fill(TPageCanvas::kMarker);
  Update(nan);
  EXPECT_TRUE(canvas.IsAll(kBox, RGB(128, 128, 128)));
  // A NaN reading is not stored, so it cannot spoil later drawing of the trace.
  EXPECT_TRUE(nan.GetHistory().empty());

  QORGraphLink bit = Make(1);
  bit.MemoryType = mtDigital;
  now = ++second;
  canvas.Fill(TPageCanvas::kMarker);
  Update(bit);
  // The marker survives, so a bit type gets neither background, grey fill nor hatching.
  EXPECT_TRUE(canvas.IsAll(kBox, TPageCanvas::kMarker));
}

}  // namespace
