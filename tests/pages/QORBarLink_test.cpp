/*
 * Tests the bar control from its stored form to its pixels. The first tests cover defaults,
 * copying, CSV, the page record and the arithmetic of the moving edge without a device. The live
 * ones put values into registers, let the control update itself onto a canvas and compare whole
 * rectangles of colour, with a marker colour or a hatch standing for nothing painted and for no
 * usable value.
 */
#include "pages/QORBarLink.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/LinkTestSupport.h"

namespace {

class QORBarLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORBarLinkTest, DefaultsCopyAndCsv) {
  QORBarLink c;
  EXPECT_EQ(c.GetType(), BarLink);
  EXPECT_EQ(c.GetRect(), TRect(10, 10, 120, 40));
  EXPECT_EQ(c.Scaling, 0);
  EXPECT_EQ(c.RawOffset, 1);
  EXPECT_EQ(c.Direction, 28);
  EXPECT_EQ(c.RangeLow, 6400.0f);
  EXPECT_EQ(c.RangeHigh, 32000.0f);
  EXPECT_EQ(c.ScaleLow, 0.0f);
  EXPECT_EQ(c.ScaleHigh, 100.0f);
  EXPECT_EQ(c.DisplayLow, 0.0f);
  EXPECT_EQ(c.DisplayHigh, 100.0f);
  // Each value differs from the default checked above, so a field the copy constructor forgot
  // would show up as its default.
  c.Device = 1, c.MemoryType = 2, c.Address = 3, c.Scaling = 1, c.RawOffset = 0, c.Direction = 25;
  c.RangeLow = 1, c.RangeHigh = 2, c.ScaleLow = 3, c.ScaleHigh = 4, c.DisplayLow = 5, c.DisplayHigh = 6;
  c.Rows = ExpectedColorRows(7);
  c.SetDescription("level");
  c.SetLastValue(3);
  QORBarLink copy(c);
  EXPECT_EQ(copy.Rows, c.Rows);
  EXPECT_EQ(copy.Scaling, 1);
  EXPECT_EQ(copy.RawOffset, 0);
  EXPECT_EQ(copy.Direction, 25);
  EXPECT_EQ(copy.RangeLow, 1.0f);
  EXPECT_EQ(copy.RangeHigh, 2.0f);
  EXPECT_EQ(copy.ScaleLow, 3.0f);
  EXPECT_EQ(copy.ScaleHigh, 4.0f);
  EXPECT_EQ(copy.DisplayLow, 5.0f);
  EXPECT_EQ(copy.DisplayHigh, 6.0f);
  // The last value is run-time state and is not copied: the source holds 3, the copy starts at 0.
  EXPECT_EQ(copy.GetLastValue(), 0);
  std::string line;
  copy.ExportCSV(line);
  EXPECT_EQ(line, "BL,10,10,120,40,1,2,3,level");
}

TEST_F(QORBarLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  // The bytes are put down in file order: device, memory type, address, colour rows, scaling, raw
  // offset, direction, then the six limits as floats. Changing the order here or in the control
  // breaks the reading of stored pages.
  PageBytes page = BeginOneControlPage("QORBarLink", BarLink, TRect(0, 0, 100, 20), "bar");
  page.Word(2).Word(3).Word(4);
  HandColorRows(page, 8);
  page.Word(1).Word(0).Word(26);
  for (float f : {-1.5f, 2.25f, 10.0f, 20.0f, 12.5f, 17.75f}) page.Float(f);
  EndControl(page);

  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORBarLink>();
  EXPECT_EQ(c.Device, 2);
  EXPECT_EQ(c.MemoryType, 3);
  EXPECT_EQ(c.Address, 4);
  EXPECT_EQ(c.Rows, ExpectedColorRows(8));
  EXPECT_EQ(c.Scaling, 1);
  EXPECT_EQ(c.RawOffset, 0);
  EXPECT_EQ(c.Direction, 26);
  EXPECT_EQ(c.RangeLow, -1.5f);
  EXPECT_EQ(c.RangeHigh, 2.25f);
  EXPECT_EQ(c.ScaleLow, 10.0f);
  EXPECT_EQ(c.ScaleHigh, 20.0f);
  EXPECT_EQ(c.DisplayLow, 12.5f);
  EXPECT_EQ(c.DisplayHigh, 17.75f);
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

// The moving edge: (v - display low) / (display high - display low) x size, inside the rectangle.
TEST_F(QORBarLinkTest, EdgeByDirectionBoundedToTheRectangle) {
  QORBarLink c;
  // The box spans x 100 to 200 and y 200 to 300, and the display range is 0 to 100, so 25 moves
  // the edge 25 pixels: 100 + 25 for 28, 200 - 25 for 27, 300 - 25 for 25 and 200 + 25 for 26.
  // Huge and infinite values stop at a side, NaN has no edge, and direction 99 is computed like
  // 27.
  c.SetRect(TRect(100, 200, 200, 300));
  struct Case {
    int32_t direction;
    float v;
    bool has;
    int32_t edge;
  } cases[] = {{28, 25, true, 125},       {27, 25, true, 175},        {25, 25, true, 275},
               {26, 25, true, 225},       {28, 1e30f, true, 200},     {28, -1e30f, true, 100},
               {25, INFINITY, true, 200}, {26, -INFINITY, true, 200}, {28, NAN, false, 0},
               {99, 25, true, 175}};
  for (const Case& k : cases) {
    c.Direction = k.direction;
    int32_t edge = 0;
    EXPECT_EQ(c.Edge(k.v, &edge), k.has) << k.direction << " " << k.v;
    if (k.has) {
      EXPECT_EQ(edge, k.edge) << k.direction << " " << k.v;
    }
  }
}

}  // namespace

namespace {

constexpr COLORREF kFull = RGB(0, 0, 255), kEmpty = RGB(255, 255, 0), kPage = RGB(255, 255, 255);

class BarLive : public LinkDeviceFixture {
 protected:
  QORBarLink Make(int32_t direction) {
    QORBarLink c;
    c.SetRect(kBox);
    c.MemoryType = mtAnalog16;
    c.Address = 40;
    c.Direction = direction;
    c.Rows[0] = {0, kFull, kEmpty};
    c.Rows[7] = c.Rows[0];  // negative values
    return c;
  }
  void Update(QORCtrl& c, int32_t force = 1) {
    QORDrawContext dc = Context(&canvas.DC(), force, kPage);
    c.Update(dc);
  }
  // At 100 pixels a side and a display range of 0 to 100, one unit of value is one pixel.
  static inline const TRect kBox{200, 400, 300, 500};  // 100 x 100
  TPageCanvas canvas;
};

TEST_F(BarLive, FillFractionsByDirection) {
  Set(40, 25);
  struct Case {
    int32_t direction;
    TRect full, empty;
  } cases[] = {
      {28, {200, 400, 225, 500}, {225, 400, 300, 500}},
      {27, {275, 400, 300, 500}, {200, 400, 275, 500}},
      {25, {200, 475, 300, 500}, {200, 400, 300, 475}},
      {26, {200, 400, 300, 425}, {200, 425, 300, 500}},
  };
  for (const Case& k : cases) {
    QORBarLink c = Make(k.direction);
    Update(c);
    EXPECT_TRUE(canvas.IsAll(k.full, kFull)) << k.direction;
    EXPECT_TRUE(canvas.IsAll(k.empty, kEmpty)) << k.direction;
  }
  // Edge still gives a position for direction 99, so it is the painting that has to turn the
  // direction down.
  QORBarLink odd = Make(99);
  canvas.Fill(TPageCanvas::kMarker);
  Update(odd);
  EXPECT_TRUE(canvas.IsAll(kBox, TPageCanvas::kMarker));  // an unknown direction paints nothing
}

TEST_F(BarLive, EmptyAndFullAtTheDisplayLimitsAndBeyond) {
  QORBarLink c = Make(28);
  for (auto [raw, colour] :
       {std::pair{uint16_t(0), kEmpty}, {uint16_t(100), kFull}, {uint16_t(60000), kFull}}) {
    Set(40, raw);
    Update(c);
    EXPECT_TRUE(canvas.IsAll(kBox, colour)) << raw;
  }
  // A register cannot hold a value below the display range here, so a float supplies it; being
  // negative, it takes its colours from row 7.
  SetFloat(42, -INFINITY);
  c.MemoryType = mtIEEEFloat;
  c.Address = 42;
  Update(c);
  EXPECT_TRUE(canvas.IsAll(kBox, kEmpty));
}

TEST_F(BarLive, ScaledFromTheRawRange) {
  // With the raw offset on, the low limit is subtracted first: (19200 - 6400) / (32000 - 6400) =
  // 0.5. With it off the raw value is divided by the span as it is: 19200 / 25600 = 0.75.
  Set(40, 19200);
  QORBarLink c = Make(28);
  c.Scaling = 1;
  Update(c);
  EXPECT_TRUE(canvas.IsAll(TRect(200, 400, 250, 500), kFull));  // 50.0
  EXPECT_TRUE(canvas.IsAll(TRect(250, 400, 300, 500), kEmpty));
  c.RawOffset = 0;
  Update(c);
  EXPECT_TRUE(canvas.IsAll(TRect(200, 400, 275, 500), kFull));  // 75.0
  EXPECT_TRUE(canvas.IsAll(TRect(275, 400, 300, 500), kEmpty));
}

TEST_F(BarLive, BadRangesNanAndFailuresHatch) {
  Set(40, 50);
  struct Case {
    float rangeLow, scaleLow, displayLow;
    int32_t scaling;
  } cases[] = {{6400, 100, 0, 0}, {6400, 0, 100, 0}, {32000, 0, 0, 1}, {6400, NAN, 0, 0}};
  for (const Case& k : cases) {
    QORBarLink c = Make(28);
    c.RangeLow = k.rangeLow, c.ScaleLow = k.scaleLow, c.DisplayLow = k.displayLow, c.Scaling = k.scaling;
    canvas.Fill(TPageCanvas::kMarker);
    Update(c, 0);
    EXPECT_TRUE(canvas.IsHatched(kBox, kPage)) << k.rangeLow << " " << k.scaleLow << " " << k.displayLow;
  }
  SetFloat(44, NAN);
  QORBarLink nan = Make(28);
  nan.MemoryType = mtIEEEFloat;
  nan.Address = 44;
  Update(nan);
  EXPECT_TRUE(canvas.IsHatched(kBox, kPage));

  // a failed read, then a real -1 (Analog32 0xFFFF 0xFFFF): the hatch goes
  QORBarLink c = Make(28);
  c.MemoryType = mtAnalog32;
  c.Address = 46;
  c.Device = 3;
  // Not forced, so the second update must notice by itself that a good value followed a failure.
  // If a failure were remembered as -1, the real -1 would look unchanged and the hatch would stay.
  Update(c, 0);
  EXPECT_TRUE(canvas.IsHatched(kBox, kPage));
  // SetRegister counts from 0, so 45 is register 46, the first half of the 32-bit value, and
  // register 47 is the second.
  modbus.SetRegister(45, 0xFFFF);
  Set(47, 0xFFFF);
  c.Device = 0;
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, kEmpty));
}

// The canvas is not filled here: the marker it starts with must survive both updates.
TEST_F(BarLive, DigitalAndStringPaintNothing) {
  for (int32_t type : {int32_t(mtDigital), int32_t(mtString)}) {
    QORBarLink c = Make(28);
    c.MemoryType = type;
    Update(c);
    EXPECT_TRUE(canvas.IsAll(kBox, TPageCanvas::kMarker)) << type;
  }
}

}  // namespace
