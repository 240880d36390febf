/*
 * Checks a link control that shows one of eight texts, picked by a polled number or by a single
 * bit. The first tests work on the object alone: defaults, copying, the CSV line, and a hand-made
 * page record that must come back byte for byte. The live tests put values into test devices, call
 * Update on a canvas and compare pixels with text drawn at the expected place. Registers therefore
 * have to be set before Update, and the canvas keeps its last picture, which is how a skipped
 * paint can be told from a real one.
 */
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
  // The copy is taken after every change above, so the checks below fail for a field that stays at
  // its default, such as Justification 22 instead of 21.
  QORTextLink copy(c);
  EXPECT_EQ(copy.Texts[3].LowerValue, 30);
  EXPECT_STREQ(copy.Texts[3].Text, "HIGH");
  EXPECT_EQ(copy.Rows, c.Rows);
  EXPECT_EQ(copy.ColorRange, 1);
  EXPECT_EQ(copy.Justification, 21);
  std::string line;
  copy.ExportCSV(line);
  // The rectangle is the default one, followed by Device 2, memory type 0, address 0 and Bit 3.
  // The line break stays inside the field, which is why the description is quoted.
  EXPECT_EQ(line, "TL,10,10,120,40,2,0,0,3,\"state\nline\"");
}

TEST_F(QORTextLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORTextLink", TextLink, TRect(1, 1, 200, 30), "text");
  // A record has no field names, so the order of writes is the format: device, memory type and
  // address, then the colour rows, the eight text rows, and the bit, spare, range and
  // justification fields before the font.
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
  // The lengths run from 60 to 67, each row with its own letter, so a reader that skipped a fixed
  // number of surplus characters would lose its place in the later rows.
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

namespace {

constexpr COLORREF kPage = RGB(240, 240, 240);

class TextLinkLive : public LinkDeviceFixture {
 protected:
  // Gives rows 0 to 2 the lower values 0, 10 and 20. Rows 3 to 7 keep lower value 0 and an empty
  // text, yet 99 must still pick row 2 and not one of them.
  QORTextLink Make(int32_t type, int32_t address) {
    QORTextLink c;
    c.SetRect(kBox);
    c.MemoryType = type;
    c.Address = address;
    c.Justification = 21;
    c.Font.LogFont.lfHeight = -250;
    const char* texts[] = {"LOW", "MID", "HIGH"};
    for (int i = 0; i < 3; ++i) {
      c.Texts[i].LowerValue = i * 10;
      CopyField(c.Texts[i].Text, texts[i]);
    }
    return c;
  }
  void Update(QORCtrl& c, int32_t force = 1) {
    QORDrawContext dc = Context(&canvas.DC(), force, kPage);
    c.Update(dc);
  }
  bool Shows(const QORTextLink& c, const std::string& text, COLORREF colour = 0,
             COLORREF background = kPage) {
    // Make sets justification 21, so the text is expected at the left on the bottom edge, its top
    // lying one text height above kBox.bottom.
    TSize e = TextExtent(canvas, c.Font.LogFont, text);
    return ShowsText(canvas, kBox, c.Font.LogFont, TPoint(kBox.left, kBox.bottom - e.cy), text, colour,
                     background);
  }
  static inline const TRect kBox{600, 600, 900, 640};
  TPageCanvas canvas;
};

TEST_F(TextLinkLive, RowsByValueAndByBit) {
  QORTextLink c = Make(mtAnalog16, 80);
  c.Device = 1;  // CAMP: signed registers
  for (auto [value, text] : {std::pair{uint16_t(5), "LOW"},
                             {uint16_t(15), "MID"},
                             {uint16_t(99), "HIGH"},
                             {uint16_t(0xFFFD), ""}}) {
    SetCamp(80, value);
    // Without force the control paints because each value differs from the one before.
    Update(c, 0);
    EXPECT_TRUE(Shows(c, text)) << value;  // -3: row 7, empty: only the background
  }
  QORTextLink bit = Make(mtDigital, 81);
  bit.Bit = 9;
  bit.Texts[1].LowerValue = 500;  // not consulted for a bit
  // 0x0200 has only bit 9 set. A set bit picks row 1 and a clear one row 0, so the text goes from
  // MID to LOW below.
  Set(81, 0x0200);
  Update(bit);
  EXPECT_TRUE(Shows(bit, "MID"));
  Set(81, 0);
  Update(bit, 0);
  EXPECT_TRUE(Shows(bit, "LOW"));

  // 12.7 lies between the lower values 10 and 20, which gives row 1.
  SetFloat(82, 12.7f);
  QORTextLink f = Make(mtIEEEFloat, 82);
  Update(f);
  EXPECT_TRUE(Shows(f, "MID"));
}

TEST_F(TextLinkLive, ColoursFromTheColourRowsWhenTheRangeIsOn) {
  Set(80, 25);
  QORTextLink c = Make(mtAnalog16, 80);
  c.ColorRange = 1;
  c.Rows[0] = {0, RGB(255, 0, 0), RGB(0, 0, 0)};
  c.Rows[1] = {20, RGB(255, 255, 255), RGB(0, 0, 255)};
  Update(c);
  EXPECT_TRUE(Shows(c, "HIGH", RGB(255, 255, 255), RGB(0, 0, 255)));  // colour row 1, text row 2
  QORTextLink bit = Make(mtDigital, 80);
  bit.ColorRange = 1;
  bit.Rows = c.Rows;
  Update(bit);  // bit 0 of 25 is set: colour row 1 whatever the lower values
  EXPECT_TRUE(Shows(bit, "MID", RGB(255, 255, 255), RGB(0, 0, 255)));
  SetFloat(84, -1e30f);  // a float's colour row from its integer part, saturated
  QORTextLink f = Make(mtIEEEFloat, 84);
  f.ColorRange = 1;
  f.Rows = c.Rows;
  // Row 7 takes values below the lowest bound. -1e30 does not fit an integer, and without
  // saturation the conversion could land in another row.
  f.Rows[7] = {0, RGB(0, 255, 0), RGB(0, 0, 0)};
  Update(f);
  EXPECT_TRUE(Shows(f, "", RGB(0, 255, 0), RGB(0, 0, 0)));
}

TEST_F(TextLinkLive, FailedReadHashesThenTheNextGoodReadPaints) {
  QORTextLink c = Make(mtAnalog32, 90);
  c.Device = 7;
  Update(c, 0);
  EXPECT_TRUE(Shows(c, std::string(28, '#'), RGB(128, 128, 128)));
  c.Device = 0;
  // Server registers count from 0 and link addresses from 1, so this is address 90. With address
  // 91 also 0xFFFF the 32-bit value is -1, which picks row 7.
  modbus.SetRegister(89, 0xFFFF);
  Set(91, 0xFFFF);
  c.Texts[7].LowerValue = 0;
  CopyField(c.Texts[7].Text, "NEGATIVE");
  Update(c, 0);
  EXPECT_TRUE(Shows(c, "NEGATIVE"));
  QORTextLink s = Make(mtString, 80);
  // The marker colour makes a missing paint visible: a String link must leave every pixel of the
  // box alone, even when forced.
  canvas.Fill(TPageCanvas::kMarker);
  Update(s);
  EXPECT_TRUE(canvas.IsAll(kBox, TPageCanvas::kMarker));
}

}  // namespace
