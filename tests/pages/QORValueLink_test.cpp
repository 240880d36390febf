#include "pages/QORValueLink.h"

#include <gtest/gtest.h>

#include "support/LinkTestSupport.h"

namespace {

class QORValueLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORValueLinkTest, DefaultsCopyAndCsv) {
  QORValueLink c;
  EXPECT_EQ(c.GetType(), ValueLink);
  EXPECT_EQ(c.GetRect(), TRect(10, 10, 120, 40));
  EXPECT_EQ(c.Spare, 14);
  EXPECT_EQ(c.ColorRange, 0);
  EXPECT_EQ(c.Justification, 22);
  EXPECT_EQ(c.Scaling, 0);
  EXPECT_EQ(c.Signed, 0);
  EXPECT_EQ(c.RawOffset, 1);
  EXPECT_EQ(c.RangeLow, 6400.0f);
  EXPECT_EQ(c.RangeHigh, 32000.0f);
  EXPECT_EQ(c.ScaleLow, 0.0f);
  EXPECT_EQ(c.ScaleHigh, 100.0f);
  EXPECT_STREQ(c.Font.LogFont.lfFaceName, "Arial");
  EXPECT_EQ(c.Font.PointSize, 240);

  c.Device = 1, c.MemoryType = 2, c.Address = 3, c.Bit = 4, c.Spare = 5, c.ColorRange = 1;
  c.Justification = 23, c.Scaling = 1, c.Signed = 1, c.RawOffset = 0;
  c.RangeLow = 1, c.RangeHigh = 2, c.ScaleLow = 3, c.ScaleHigh = 4;
  c.Rows = ExpectedColorRows(2);
  c.Font.PointSize = 120;
  c.Font.Color = RGB(1, 2, 3);
  c.SetDescription("flow");
  c.SetLastValue(7);
  QORValueLink copy(c);
  EXPECT_EQ(copy.Rows, c.Rows);
  EXPECT_EQ(copy.Font.PointSize, 120);
  EXPECT_EQ(copy.Font.Color, RGB(1, 2, 3));
  EXPECT_EQ(copy.Justification, 23);
  EXPECT_EQ(copy.Signed, 1);
  EXPECT_EQ(copy.RawOffset, 0);
  EXPECT_EQ(copy.ScaleHigh, 4.0f);
  EXPECT_EQ(copy.GetLastValue(), 0);
  std::string line;
  copy.ExportCSV(line);
  EXPECT_EQ(line, "VL,10,10,120,40,1,2,3,4,flow");
}

TEST_F(QORValueLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORValueLink", ValueLink, TRect(3, 4, 50, 60), "value");
  page.Word(6).Word(3).Word(1000);
  HandColorRows(page, 3);
  page.Byte(12).Word(99).Word(1).Byte(21).Word(1).Word(1).Word(0);
  for (float f : {100.0f, 200.0f, -5.0f, 5.0f}) page.Float(f);
  HandFontBlock(page);
  EndControl(page);

  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORValueLink>();
  EXPECT_EQ(c.Device, 6);
  EXPECT_EQ(c.MemoryType, 3);
  EXPECT_EQ(c.Address, 1000);
  EXPECT_EQ(c.Rows, ExpectedColorRows(3));
  EXPECT_EQ(c.Bit, 12);
  EXPECT_EQ(c.Spare, 99);
  EXPECT_EQ(c.ColorRange, 1);
  EXPECT_EQ(c.Justification, 21);
  EXPECT_EQ(c.Scaling, 1);
  EXPECT_EQ(c.Signed, 1);
  EXPECT_EQ(c.RawOffset, 0);
  EXPECT_EQ(c.RangeLow, 100.0f);
  EXPECT_EQ(c.RangeHigh, 200.0f);
  EXPECT_EQ(c.ScaleLow, -5.0f);
  EXPECT_EQ(c.ScaleHigh, 5.0f);
  ExpectHandFont(c.Font);
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

}  // namespace
