/*
 * Checks a link control that prints a polled value as a number, with optional scaling, sign and
 * colour by range. The object tests cover defaults, copying, the CSV line and a page record
 * rewritten byte for byte. The live tests load device registers, run Update on a canvas and look
 * for the exact text in the expected place and colours. Update also keeps a last value that
 * decides whether an unforced call paints, so several tests depend on the order of their calls.
 */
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

  // These values differ from the defaults checked above, so a field the copy leaves out shows up
  // below.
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
  // The last value belongs to what one object has painted. A copy has painted nothing, so it
  // starts again at 0 and not at 7.
  EXPECT_EQ(copy.GetLastValue(), 0);
  std::string line;
  copy.ExportCSV(line);
  EXPECT_EQ(line, "VL,10,10,120,40,1,2,3,4,flow");
}

TEST_F(QORValueLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORValueLink", ValueLink, TRect(3, 4, 50, 60), "value");
  page.Word(6).Word(3).Word(1000);
  HandColorRows(page, 3);
  // In order: Bit 12, Spare 99, ColorRange 1, Justification 21, Scaling 1, Signed 1 and RawOffset
  // 0. Bit and Justification take one byte and the others a word, so a wrong width would shift all
  // that follows.
  page.Byte(12).Word(99).Word(1).Byte(21).Word(1).Word(1).Word(0);
  // RangeLow, RangeHigh, ScaleLow and ScaleHigh, in that order.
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

namespace {

constexpr COLORREF kPage = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);

class ValueLinkLive : public LinkDeviceFixture {
 protected:
  // Justification is left at its default of 22, which is why Shows looks for the text at the right
  // edge.
  QORValueLink Make(int32_t type, int32_t address, int32_t device = 0) {
    QORValueLink c;
    c.SetRect(kBox);
    c.Device = device;
    c.MemoryType = type;
    c.Address = address;
    c.Font.LogFont.lfHeight = -300;  // 30 units
    return c;
  }
  void Update(QORCtrl& c, int32_t force = 1) {
    QORDrawContext dc = Context(&canvas.DC(), force, kPage);
    c.Update(dc);
  }
  // Right-justified on the bottom edge, in the font's colour on the page.
  bool Shows(const QORValueLink& c, const std::string& text, COLORREF colour = RGB(0, 0, 0),
             COLORREF background = kPage) {
    TSize e = TextExtent(canvas, c.Font.LogFont, text);
    return ShowsText(canvas, kBox, c.Font.LogFont, TPoint(kBox.right - e.cx, kBox.bottom - e.cy), text,
                     colour, background);
  }
  static inline const TRect kBox{100, 600, 400, 650};
  TPageCanvas canvas;
};

TEST_F(ValueLinkLive, IntegersUnsignedSignedAndFromCamp) {
  Set(60, 65535);
  SetCamp(60, 0xFFFF);
  modbus.SetRegister(61, 0xFFFF);
  // Address 62 holds the high word and 63 the low word: 0xFFFF and 0xFFFE make 0xFFFFFFFE, which
  // is 4294967294 unsigned and -2 signed.
  Set(63, 0xFFFE);  // Analog32 at 62: -2
  // Signed alone does not make a 16-bit value negative. 0xFFFF stays 65535 on device 0 even with
  // Signed set, and turns into -1 only on the CAMP device, while a 32-bit value follows Signed on
  // device 0 too.
  struct Case {
    int32_t device, type, address, isSigned;
    const char* text;
  } cases[] = {
      {0, mtAnalog16, 60, 0, "65535"}, {0, mtAnalog16, 60, 1, "65535"},      {1, mtAnalog16, 60, 0, "65535"},
      {1, mtAnalog16, 60, 1, "-1"},    {0, mtAnalog32, 62, 0, "4294967294"}, {0, mtAnalog32, 62, 1, "-2"},
      {0, mtStatus, 1, 0, "0"},
  };
  for (const Case& k : cases) {
    QORValueLink c = Make(k.type, k.address, k.device);
    c.Signed = k.isSigned;
    Update(c);
    EXPECT_TRUE(Shows(c, k.text)) << k.text;
  }
}

TEST_F(ValueLinkLive, ScaledFloatAndDigitalTexts) {
  Set(60, 19200);
  SetFloat(64, 3.14159f);
  Set(66, 0x0004);
  QORValueLink scaled = Make(mtAnalog16, 60);
  scaled.Scaling = 1;
  Update(scaled);
  // The raw range 6400 to 32000 maps to 0 to 100: (19200 - 6400) / 25600 * 100 = 50. The text has
  // three decimals and is padded on the left to ten characters.
  EXPECT_TRUE(Shows(scaled, "    50.000"));
  // With no raw offset the low end is not subtracted: 19200 / 25600 * 100 = 75.
  scaled.RawOffset = 0;
  Update(scaled);
  EXPECT_TRUE(Shows(scaled, "    75.000"));

  QORValueLink pi = Make(mtIEEEFloat, 64);
  Update(pi);
  EXPECT_TRUE(Shows(pi, "     3.142"));

  QORValueLink bit = Make(mtDigital, 66);
  bit.Bit = 2;
  bit.Scaling = 1;  // no scaling for a bit
  // An empty range would give stars for a number, so a plain "1" proves that the bit never reaches
  // the scaling.
  bit.RangeLow = bit.RangeHigh = 100;
  Update(bit);
  EXPECT_TRUE(Shows(bit, "1"));
}

TEST_F(ValueLinkLive, TheLargestFloatIsFormattedWhole) {
  QORValueLink c = Make(mtIEEEFloat, 64);
  QORResults r(256, 0);
  float big = -3.4028235e38f;
  r.SetFloat(&big, 0);
  std::string text = c.Format(r, 0);
  // One sign, 39 digits, the point and three decimals make 44 characters, far beyond the usual
  // width of ten, and none may be cut off.
  EXPECT_EQ(text.size(), 44u);
  EXPECT_EQ(text.substr(0, 4), "-340");
  EXPECT_EQ(text.substr(text.size() - 4), ".000");
}

TEST_F(ValueLinkLive, InvalidScalingStarsAndFailedReadsHashesInGrey) {
  Set(60, 500);
  QORValueLink c = Make(mtAnalog16, 60);
  c.Scaling = 1;
  // Equal ends would mean dividing by zero, so the control shows 28 stars instead of a number.
  c.RangeLow = c.RangeHigh = 100;
  Update(c, 0);
  EXPECT_TRUE(Shows(c, std::string(28, '*'), kGrey));
  EXPECT_EQ(c.GetLastValue(), 0);  // untouched

  QORValueLink failed = Make(mtAnalog32, 70, 2);
  Update(failed, 0);
  EXPECT_TRUE(Shows(failed, std::string(28, '#'), kGrey));
  // A failed read stores -1, which is also a value a device can return.
  EXPECT_EQ(failed.GetLastValue(), -1);
  modbus.SetRegister(69, 0xFFFF);
  Set(71, 0xFFFF);
  failed.Device = 0;
  failed.Signed = 1;
  // The new value equals the stored -1, so comparing the two alone would skip this unforced paint
  // and leave the hashes standing.
  Update(failed, 0);  // -1 after the failure: painted
  EXPECT_TRUE(Shows(failed, "-1"));
}

TEST_F(ValueLinkLive, ColourRangeAndTheChangeRule) {
  Set(60, 15);
  QORValueLink c = Make(mtAnalog16, 60);
  c.ColorRange = 1;
  c.Rows[0] = {0, RGB(0, 0, 255), RGB(255, 255, 0)};
  // 15 is at or above 10, so row 1 supplies both the text colour and the background.
  c.Rows[1] = {10, RGB(255, 0, 0), RGB(0, 255, 0)};
  Update(c, 0);
  EXPECT_TRUE(Shows(c, "15", RGB(255, 0, 0), RGB(0, 255, 0)));
  // Covering the old text lets the next two calls be told apart: the unforced one must leave the
  // marker, the forced one must paint over it.
  canvas.Fill(TPageCanvas::kMarker);
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, TPageCanvas::kMarker));  // unchanged: not painted
  Update(c, 1);
  EXPECT_FALSE(canvas.IsAll(kBox, TPageCanvas::kMarker));
  c.ColorRange = 0;
  c.Font.Color = RGB(0, 128, 0);
  Update(c, 1);
  EXPECT_TRUE(Shows(c, "15", RGB(0, 128, 0)));
}

TEST_F(ValueLinkLive, JustificationOnTheBottomEdgeOrCentred) {
  Set(60, 42);
  QORValueLink c = Make(mtAnalog16, 60);
  TSize e = TextExtent(canvas, c.Font.LogFont, "42");
  // 21 is left, 22 right, both on the bottom edge, and 23 is centred both ways. Other codes, here
  // 0 and 200, fall back to left.
  struct Case {
    uint8_t code;
    TPoint origin;
  } cases[] = {{21, {kBox.left, kBox.bottom - e.cy}},
               {22, {kBox.right - e.cx, kBox.bottom - e.cy}},
               {23, {kBox.left + (kBox.Width() - e.cx) / 2, kBox.top + (kBox.Height() - e.cy) / 2}},
               {0, {kBox.left, kBox.bottom - e.cy}},
               {200, {kBox.left, kBox.bottom - e.cy}}};
  for (const Case& k : cases) {
    c.Justification = k.code;
    Update(c);
    EXPECT_TRUE(ShowsText(canvas, kBox, c.Font.LogFont, k.origin, "42", 0, kPage)) << int(k.code);
  }
}

TEST_F(ValueLinkLive, TextFollowsTheVerticalScaleAndIsNeverStretched) {
  Set(60, 55555);
  QORValueLink c = Make(mtAnalog16, 60);
  c.SetRect(TRect(0, 0, 1268, 200));
  c.Font.LogFont.lfHeight = -1000;  // 100 units
  TRect ink[2];
  int i = 0;
  // At a height of 1014 one page unit is one pixel both ways. At 507 the vertical scale halves
  // while the horizontal one stays, so stretched glyphs would keep their full width.
  for (int height : {1014, 507}) {  // the same width, half the height
    TPageCanvas page(1268, height, kPage);
    QORDrawContext dc = Context(&page.DC(), 1, kPage);
    c.Update(dc);
    ink[i++] = page.InkBox(c.GetRect(), RGB(0, 0, 0));
  }
  // The tolerance applies to the doubled size, so 4 allows two pixels of rounding in the smaller
  // picture.
  EXPECT_NEAR(ink[1].Height() * 2.0, ink[0].Height(), 4.0);
  EXPECT_NEAR(ink[1].Width() * 2.0, ink[0].Width(), 8.0);  // narrower too: not stretched across
}

}  // namespace
