/*
 * Checks a text label control in memory, in a page file and on a canvas. The first fixture follows
 * its fields through defaults, copy and CSV, then through a record built by hand that is read and
 * written again. The second fixture updates the control through a drawing context and looks at the
 * pixels. The last test compares text widths only and needs no control.
 */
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
  // The label holds a comma and quotes, so it is wrapped in quotes and its inner quotes are
  // doubled; the plain description stays bare. Justification and font are not part of the line.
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

namespace {

class LabelLinkLive : public LinkDeviceFixture {
 protected:
  TPageCanvas canvas;
};

TEST_F(LabelLinkLive, PaintedOnlyWhenForced) {
  QORLabelLink c;
  c.SetRect(TRect(50, 50, 400, 90));
  c.SetLabel("Pump house");
  c.Font.Color = RGB(0, 0, 128);
  QORDrawContext dc = Context(&canvas.DC(), 0, RGB(255, 255, 255));
  for (int i = 0; i < 3; ++i) c.Update(dc);
  EXPECT_TRUE(canvas.IsAll(c.GetRect(), TPageCanvas::kMarker));
  dc.Force = 1;
  c.Update(dc);
  TSize e = TextExtent(canvas, c.Font.LogFont, "Pump house");
  EXPECT_GT(e.cx, 0);
  // With the default justification the text stands at the bottom left: x is 50, and its top is the
  // bottom edge 90 less the text height.
  EXPECT_TRUE(ShowsText(canvas, c.GetRect(), c.Font.LogFont, TPoint(50, 90 - e.cy), "Pump house",
                        RGB(0, 0, 128), RGB(255, 255, 255)));
}

TEST_F(LabelLinkLive, ArialKeepsItsMetricCompatibleWidths) {
  LOGFONT arial = TFontData::TextLinkDefaults().LogFont, sans = arial;
  CopyField(sans.lfFaceName, "Liberation Sans");
  const std::string text = "Tank 3 level, %";
  EXPECT_EQ(TextExtent(canvas, arial, text), TextExtent(canvas, sans, text));
  EXPECT_EQ(GetMappedFontFamily("Arial"), "Liberation Sans");
}

}  // namespace
