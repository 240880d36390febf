#include "pages/QORTextLink.h"

#include <gtest/gtest.h>

#include "support/LinkTestSupport.h"

namespace {

class QORTextLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORTextLinkTest, DefaultsCopyAndCsv) {
  QORTextLink c;
  EXPECT_EQ(c.GetType(), TextLink);
  EXPECT_EQ(c.Spare, 14);
  EXPECT_EQ(c.ColorRange, 0);
  EXPECT_EQ(c.Justification, 22);
  for (const TextValueRow& row : c.Texts) {
    EXPECT_EQ(row.LowerValue, 0);
    EXPECT_STREQ(row.Text, "");
  }
  c.Texts[3].LowerValue = 30;
  CopyField(c.Texts[3].Text, "HIGH");
  c.Rows = ExpectedColorRows(1);
  c.Device = 2, c.Bit = 3, c.ColorRange = 1, c.Justification = 21;
  c.SetDescription("state\nline");
  QORTextLink copy(c);
  EXPECT_EQ(copy.Texts[3].LowerValue, 30);
  EXPECT_STREQ(copy.Texts[3].Text, "HIGH");
  EXPECT_EQ(copy.Rows, c.Rows);
  EXPECT_EQ(copy.ColorRange, 1);
  EXPECT_EQ(copy.Justification, 21);
  std::string line;
  copy.ExportCSV(line);
  EXPECT_EQ(line, "TL,10,10,120,40,2,0,0,3,\"state\nline\"");
}

TEST_F(QORTextLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORTextLink", TextLink, TRect(1, 1, 200, 30), "text");
  page.Word(1).Word(1).Word(55);
  HandColorRows(page, 6);
  for (int i = 0; i < 8; ++i) page.Word(uint32_t(i * 5)).Text("row " + std::to_string(i));
  page.Byte(9).Word(14).Word(0).Byte(23);
  HandFontBlock(page, "Courier New");
  EndControl(page);

  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORTextLink>();
  EXPECT_EQ(c.Device, 1);
  EXPECT_EQ(c.MemoryType, 1);
  EXPECT_EQ(c.Address, 55);
  EXPECT_EQ(c.Rows, ExpectedColorRows(6));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(c.Texts[i].LowerValue, i * 5);
    EXPECT_EQ(std::string(c.Texts[i].Text), "row " + std::to_string(i));
  }
  EXPECT_EQ(c.Bit, 9);
  EXPECT_EQ(c.Spare, 14);
  EXPECT_EQ(c.ColorRange, 0);
  EXPECT_EQ(c.Justification, 23);
  ExpectHandFont(c.Font, "Courier New");
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

TEST_F(QORTextLinkTest, TextsLongerThanTheirFieldReadAsTheirFirstFifty) {
  PageBytes page = BeginOneControlPage("QORTextLink", TextLink, TRect(1, 1, 200, 30), "");
  page.Word(0).Word(0).Word(0);
  HandColorRows(page, 0);
  for (int i = 0; i < 8; ++i) page.Word(0).Text(std::string(60 + i, char('a' + i)));
  page.Byte(0).Word(14).Word(0).Byte(22);
  HandFontBlock(page);
  EndControl(page);
  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORTextLink>();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(std::string(c.Texts[i].Text), std::string(50, char('a' + i)));
  ExpectHandFont(c.Font);  // what followed was read in its place
}

}  // namespace
