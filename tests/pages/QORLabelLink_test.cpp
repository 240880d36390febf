#include "pages/QORLabelLink.h"

#include <gtest/gtest.h>

#include "support/LinkTestSupport.h"

namespace {

class QORLabelLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORLabelLinkTest, DefaultsCopyAndCsv) {
  QORLabelLink c;
  EXPECT_EQ(c.GetType(), LabelLink);
  EXPECT_EQ(c.Justification, 21);
  EXPECT_STREQ(c.GetLabel(), "Label");
  EXPECT_STREQ(c.Font.LogFont.lfFaceName, "Arial");
  c.SetLabel("Boiler \"B\", north");
  c.SetDescription("lbl");
  c.Justification = 23;
  QORLabelLink copy(c);
  EXPECT_STREQ(copy.GetLabel(), "Boiler \"B\", north");
  EXPECT_EQ(copy.Justification, 23);
  std::string line;
  copy.ExportCSV(line);
  EXPECT_EQ(line, "LL,10,10,120,40,\"Boiler \"\"B\"\", north\",lbl");
}

TEST_F(QORLabelLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORLabelLink", LabelLink, TRect(7, 8, 9, 10), "label");
  page.Byte(22).Text("Pump house");
  HandFontBlock(page, "Times New Roman");
  EndControl(page);

  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORLabelLink>();
  EXPECT_EQ(c.GetRect(), TRect(7, 8, 9, 10));
  EXPECT_EQ(c.Justification, 22);
  EXPECT_STREQ(c.GetLabel(), "Pump house");
  ExpectHandFont(c.Font, "Times New Roman");
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

}  // namespace
