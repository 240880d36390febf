#include "pages/QORGraphLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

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
  EXPECT_EQ(line, "GL,10,10,120,40,3,1,8,trend");
}

TEST_F(QORGraphLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORGraphLink", GraphLink, TRect(0, 0, 300, 100), "graph");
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
    c.SetRect(TRect(l, 0, r, 10));
    EXPECT_EQ(c.Capacity(), size_t(cap)) << l << ".." << r;
  }
}

TEST_F(QORGraphLinkTest, SampleYLimitedInsideTheRectangle) {
  QORGraphLink c;
  c.SetRect(TRect(0, 100, 50, 200));
  EXPECT_EQ(c.SampleY(50.0f), 150);
  EXPECT_EQ(c.SampleY(0.0f), 198);    // bottom - 2
  EXPECT_EQ(c.SampleY(100.0f), 101);  // top + 1
  EXPECT_EQ(c.SampleY(1e38f), 101);
  EXPECT_EQ(c.SampleY(-INFINITY), 198);
  EXPECT_EQ(c.SampleY(NAN), 101);
}

}  // namespace
