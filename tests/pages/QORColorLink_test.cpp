#include "pages/QORColorLink.h"

#include <gtest/gtest.h>

#include "support/LinkTestSupport.h"

namespace {

class QORColorLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORColorLinkTest, NewControlDefaults) {
  QORColorLink c;
  EXPECT_EQ(c.GetType(), ColorLink);
  EXPECT_EQ(c.GetRect(), TRect(10, 10, 120, 40));
  EXPECT_EQ(c.Device, 0);
  EXPECT_EQ(c.MemoryType, 0);
  EXPECT_EQ(c.Address, 0);
  EXPECT_EQ(c.Bit, 0);
  EXPECT_EQ(c.Rows, ColorRows{});
  EXPECT_EQ(c.Spare, 14);
  EXPECT_EQ(c.Shape, 11);
  EXPECT_EQ(c.GetLastValue(), 0);
}

TEST_F(QORColorLinkTest, CopyTakesTheConfigurationButNotTheRunTimeState) {
  QORColorLink c;
  c.SetRect(TRect(1, 2, 3, 4));
  c.SetDescription("tank");
  c.Device = 5, c.MemoryType = 2, c.Address = 77, c.Bit = 9, c.Spare = -1, c.Shape = 13;
  c.Rows = ExpectedColorRows(3);
  c.SetLastValue(42);
  QORColorLink copy(c);
  EXPECT_EQ(copy.GetRect(), TRect(1, 2, 3, 4));
  EXPECT_STREQ(copy.GetDescription(), "tank");
  EXPECT_EQ(copy.Device, 5);
  EXPECT_EQ(copy.MemoryType, 2);
  EXPECT_EQ(copy.Address, 77);
  EXPECT_EQ(copy.Bit, 9);
  EXPECT_EQ(copy.Spare, -1);
  EXPECT_EQ(copy.Shape, 13);
  EXPECT_EQ(copy.Rows, c.Rows);
  EXPECT_EQ(copy.GetLastValue(), 0);
}

TEST_F(QORColorLinkTest, CsvLine) {
  QORColorLink c;
  c.SetRect(TRect(-1, 2, 300, 40));
  c.Device = 7, c.MemoryType = 3, c.Address = 40001, c.Bit = 200;
  c.SetDescription("pump, main");
  std::string line;
  c.ExportCSV(line);
  EXPECT_EQ(line, "CL,-1,2,300,40,7,3,40001,200,\"pump, main\"");
}

TEST_F(QORColorLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORColorLink", ColorLink, TRect(5, 6, 70, 80), "valve");
  page.Word(3).Word(1).Word(1234);
  HandColorRows(page, 2);
  page.Byte(15).Word(uint32_t(-7)).Word(12);
  EndControl(page);

  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORColorLink>();
  EXPECT_EQ(c.GetRect(), TRect(5, 6, 70, 80));
  EXPECT_STREQ(c.GetDescription(), "valve");
  EXPECT_EQ(c.Device, 3);
  EXPECT_EQ(c.MemoryType, 1);
  EXPECT_EQ(c.Address, 1234);
  EXPECT_EQ(c.Rows, ExpectedColorRows(2));
  EXPECT_EQ(c.Bit, 15);
  EXPECT_EQ(c.Spare, -7);
  EXPECT_EQ(c.Shape, 12);
  EXPECT_EQ(c.GetLastValue(), 0);
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

TEST_F(QORColorLinkTest, RecordRoundTripsThroughAPageFile) {
  auto* c = new QORColorLink;
  c->Device = 1, c->MemoryType = 5, c->Address = 3, c->Bit = 4, c->Spare = 99, c->Shape = 77;
  c->Rows = ExpectedColorRows(9);
  c->SetDescription("d");
  TPageRead read = RoundTrip(dir, c);
  auto& back = read.Control<QORColorLink>();
  EXPECT_EQ(back.Device, 1);
  EXPECT_EQ(back.MemoryType, 5);
  EXPECT_EQ(back.Address, 3);
  EXPECT_EQ(back.Bit, 4);
  EXPECT_EQ(back.Spare, 99);
  EXPECT_EQ(back.Shape, 77);
  EXPECT_EQ(back.Rows, ExpectedColorRows(9));
  EXPECT_STREQ(back.GetDescription(), "d");
}

}  // namespace
