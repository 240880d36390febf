/*
 * Checks a colour control first on its own, covering defaults, copying, CSV export and the byte
 * layout of its page record, and then live against device registers and a canvas. A live test sets
 * a register, calls Update or Draw so that the control reads the value, selects a colour row and
 * paints, and then compares canvas pixels. Registers, canvas, blink phase and the control's last
 * value persist within a test, so a step depends on what the earlier ones left behind.
 */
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
  // The comma in the description is deliberate: without the quotes in the expected line it would
  // split the last column in two. The columns before it are the rectangle, device, memory type,
  // address and bit.
  c.SetDescription("pump, main");
  std::string line;
  c.ExportCSV(line);
  EXPECT_EQ(line, "CL,-1,2,300,40,7,3,40001,200,\"pump, main\"");
}

TEST_F(QORColorLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORColorLink", ColorLink, TRect(5, 6, 70, 80), "valve");
  // The field order here is the record layout: device, memory type and address, then the colour
  // rows, then bit, spare and shape. Bit takes a single byte, and the negative spare is written as
  // its unsigned 32-bit pattern.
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
  // Comparing against bytes built by hand catches a mistake that reader and writer share, which a
  // plain round trip would hide.
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

TEST_F(QORColorLinkTest, RecordRoundTripsThroughAPageFile) {
  auto* c = new QORColorLink;
  // All six numbers differ, so two fields swapped on the way through the file cannot go unnoticed.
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

namespace {

constexpr COLORREF kPage = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255);

class ColorLinkLive : public LinkDeviceFixture {
 protected:
  // Analog16 at register 10; rows 0 / 10 / 20 steady red, green, blue; row 7 blinks yellow / cyan.
  QORColorLink Make(int32_t type = mtAnalog16, int32_t address = 10) {
    QORColorLink c;
    c.SetRect(kBox);
    c.MemoryType = type;
    c.Address = address;
    c.Rows[0] = {0, kRed, kRed};
    c.Rows[1] = {10, kGreen, kGreen};
    c.Rows[2] = {20, kBlue, kBlue};
    // Row 7 is where a value below every lower value ends up; the tests reach it with -4 and -1.
    c.Rows[7] = {0, kYellow, kCyan};
    return c;
  }
  void Update(QORCtrl& c, int32_t force) {
    QORDrawContext dc = Context(&canvas.DC(), force, kPage);
    c.Update(dc);
  }
  // Painted since the last look: the box no longer holds the marker.
  bool Painted() {
    // Looking also resets: the whole canvas is refilled with the marker, so a call answers only
    // for updates since the previous one. Colour checks on the same paint must therefore come
    // before it.
    bool painted = canvas.Count(kBox, TPageCanvas::kMarker) == 0;
    canvas.Fill(TPageCanvas::kMarker);
    return painted;
  }
  // Right and bottom are exclusive, so x = 199 is the last painted column and x = 200 must keep
  // the marker.
  static inline const TRect kBox{100, 100, 200, 160};
  TPageCanvas canvas{1268, 1014};
};

TEST_F(ColorLinkLive, TheShapeTakesTheColourOfTheRowTheValueSelects) {
  QORColorLink c = Make();
  // 9 and 10 sit on either side of row 1's lower value, which shows that the bound itself belongs
  // to the row. Each value differs from the one before, so an unforced update is enough to
  // repaint.
  for (auto [value, colour] : {std::pair{uint16_t(25), kBlue}, {uint16_t(9), kRed}, {uint16_t(10), kGreen}}) {
    Set(10, value);
    Update(c, 0);
    EXPECT_TRUE(canvas.IsAll(kBox, colour)) << value;
    EXPECT_EQ(canvas.At(99, 130), TPageCanvas::kMarker);  // nothing outside
    EXPECT_EQ(canvas.At(200, 130), TPageCanvas::kMarker);
    EXPECT_EQ(c.GetLastValue(), value);
  }
}

TEST_F(ColorLinkLive, DigitalShowsRowOneForASetBitWhateverTheLowerValues) {
  QORColorLink c = Make(mtDigital, 11);
  c.Bit = 3;
  // 0x0008 has only bit 3 set, so the value is 1. Compared with the lower values, 1 would fall in
  // row 0 (0 to 9) and give red; a set bit goes straight to row 1 instead.
  Set(11, 0x0008);
  Update(c, 1);
  EXPECT_TRUE(canvas.IsAll(kBox, kGreen));
  // Each bit except bit 3 is set, so red proves that only the chosen bit counts.
  Set(11, 0xFFF7);
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, kRed));
}

TEST_F(ColorLinkLive, OnlyAChangedValueOrPhaseRepaintsUnlessForced) {
  QORColorLink c = Make();
  Set(10, 12);
  Update(c, 0);
  EXPECT_TRUE(Painted());
  Update(c, 0);
  EXPECT_FALSE(Painted());  // same value, same phase
  Update(c, 1);
  EXPECT_TRUE(Painted());  // forced
  Set(10, 13);
  Update(c, 0);
  EXPECT_TRUE(Painted());  // same row, changed value
  app->ToggleFlash();
  Update(c, 0);
  EXPECT_FALSE(Painted());           // a changed phase of a steady row looks the same: not painted
  Set(10, uint16_t(0xFFFF));         // row 2 ...
  c.Rows[2] = {20, kYellow, kCyan};  // ... made to blink
  Update(c, 0);
  EXPECT_TRUE(Painted());
  app->ToggleFlash();
  Update(c, 0);
  EXPECT_TRUE(Painted());  // changed phase of a blinking row
}

TEST_F(ColorLinkLive, ARowWithTwoColoursFollowsTheBlinkPhase) {
  QORColorLink c = Make();
  c.Device = 1;
  SetCamp(10, 0xFFFC);  // -4 from CAMP, below every lower value: row 7
  // The colours expected below depend on the starting phase, so it is pinned down first.
  EXPECT_EQ(app->GetFlash(), 0);
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, kCyan));  // phase off: background colour
  app->ToggleFlash();
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, kYellow));
  app->ToggleFlash();
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, kCyan));
}

TEST_F(ColorLinkLive, AFailedReadHatchesAndTheNextGoodReadPaintsEvenMinusOne) {
  QORColorLink c = Make(mtAnalog32, 40);
  c.Device = 5;  // empty entry
  Update(c, 0);
  EXPECT_TRUE(canvas.IsHatched(kBox, kPage));
  // A failed read leaves -1 as the last value, which is also a legitimate reading. Comparing
  // values alone would miss the recovery below, so the first good read has to paint even though
  // the number stays the same.
  EXPECT_EQ(c.GetLastValue(), -1);
  // Two 16-bit halves of 0xFFFF make up the 32-bit value -1.
  modbus.SetRegister(39, 0xFFFF);
  Set(41, 0xFFFF);  // Analog32 -1
  c.Device = 0;
  canvas.Fill(TPageCanvas::kMarker);
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, kCyan));  // -1 selects row 7, phase off
  EXPECT_EQ(c.GetLastValue(), -1);
  // This looks at the paint just checked and restores the marker, so the next look sees only the
  // second update.
  EXPECT_TRUE(Painted());
  Update(c, 0);
  EXPECT_FALSE(Painted());  // and from then on the change rule holds again
}

TEST_F(ColorLinkLive, StringAndUnknownTypesPaintNothing) {
  for (int32_t type : {int32_t(mtString), 6, -1}) {
    QORColorLink c = Make(type);
    // Forced, so that an untouched canvas is due to the memory type and not to an unchanged value.
    Update(c, 1);
    EXPECT_FALSE(Painted()) << type;
  }
}

TEST_F(ColorLinkLive, ShapesAndTheFloatRow) {
  SetFloat(50, 25.9f);
  for (int32_t shape : {11, 12, 13, 99}) {
    QORColorLink c = Make(mtIEEEFloat, 50);
    c.Shape = shape;
    Update(c, 1);
    // The corner pixel tells the shapes apart: 11 fills the whole rectangle and the unknown 99 is
    // drawn the same way, while 12 and 13 leave the corner bare but still cover the centre.
    bool cornerPainted = canvas.At(kBox.left, kBox.top) == kBlue;
    EXPECT_EQ(cornerPainted, shape == 11 || shape == 99) << shape;
    EXPECT_EQ(canvas.At(150, 130), kBlue) << shape;  // 25.9 selects row 2
    canvas.Fill(TPageCanvas::kMarker);
  }
  // The fraction is cut towards zero. Rounding down would give -1, and comparing the float itself
  // would put it below 0; both would select row 7 instead of red.
  SetFloat(50, -0.5f);  // its integer part 0: row 0
  QORColorLink c = Make(mtIEEEFloat, 50);
  Update(c, 1);
  EXPECT_EQ(canvas.At(150, 130), kRed);
}

TEST_F(ColorLinkLive, DrawAddsTheFrameOnlyWhenFramesAreShown) {
  QORColorLink c = Make();
  Set(10, 25);
  QORDrawContext dc = Context(&canvas.DC(), 1, kPage);
  c.Draw(dc);
  EXPECT_TRUE(canvas.IsAll(kBox, kBlue));
  dc.ShowFrames = 1;
  c.Draw(dc);
  // The frame replaces some of the blue pixels, so the count drops below the area of the box while
  // the centre stays blue.
  EXPECT_LT(canvas.Count(kBox, kBlue), canvas.Pixels(kBox));
  EXPECT_EQ(canvas.At(150, 130), kBlue);
}

}  // namespace
