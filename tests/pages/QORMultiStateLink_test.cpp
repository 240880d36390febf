/*
 * Checks a control that reads three bits and shows one of eight colour rows. The first fixture
 * covers defaults, copying, the CSV line and the page record, without a device. The live fixture
 * puts values into registers, updates the control on a canvas and recognises the chosen row by its
 * colour, including a blinking row and an input that cannot be read.
 */
#include "pages/QORMultiStateLink.h"

#include <gtest/gtest.h>

#include "support/LinkTestSupport.h"

namespace {

class QORMultiStateLinkTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(QORMultiStateLinkTest, DefaultsCopyAndCsv) {
  QORMultiStateLink c;
  EXPECT_EQ(c.GetType(), MultiStateLink);
  EXPECT_EQ(c.GetRect(), TRect(10, 10, 120, 40));
  EXPECT_EQ(c.Shape, 11);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.Devices[i], 0);
    EXPECT_EQ(c.MemoryTypes[i], 0);
    EXPECT_EQ(c.Addresses[i], 0);
    EXPECT_EQ(c.Bits[i], 0);
  }
  c.Devices = {1, 2, 3};
  c.MemoryTypes = {0, 1, 2};
  c.Addresses = {10, 20, 30};
  c.Bits = {4, 5, 255};
  c.Rows = ExpectedColorRows(1);
  c.Shape = 13;
  c.SetDescription("three");
  c.SetLastValue(5);
  QORMultiStateLink copy(c);
  EXPECT_EQ(copy.Devices, c.Devices);
  EXPECT_EQ(copy.MemoryTypes, c.MemoryTypes);
  EXPECT_EQ(copy.Addresses, c.Addresses);
  EXPECT_EQ(copy.Bits, c.Bits);
  EXPECT_EQ(copy.Rows, c.Rows);
  EXPECT_EQ(copy.Shape, 13);
  // The last value is not copied: a copy starts at 0 like a new control.
  EXPECT_EQ(copy.GetLastValue(), 0);
  std::string line;
  copy.ExportCSV(line);
  // The fields stand input by input, four for each: device, memory type, address, bit. Rows and
  // shape are left out.
  EXPECT_EQ(line, "ML,10,10,120,40,1,0,10,4,2,1,20,5,3,2,30,255,three");
}

TEST_F(QORMultiStateLinkTest, HandMadeRecordReadsEveryFieldAndIsWrittenBackByteForByte) {
  PageBytes page = BeginOneControlPage("QORMultiStateLink", MultiStateLink, TRect(1, 2, 3, 4), "m");
  page.Word(4).Word(0).Word(100).Byte(1);
  page.Word(5).Word(1).Word(200).Byte(2);
  page.Word(6).Word(2).Word(300).Byte(3);
  HandColorRows(page, 4);
  page.Word(13);
  EndControl(page);

  TPageRead read = ReadPageBytes(dir, page.b);
  auto& c = read.Control<QORMultiStateLink>();
  EXPECT_EQ(c.Devices, (std::array<int32_t, 3>{4, 5, 6}));
  EXPECT_EQ(c.MemoryTypes, (std::array<int32_t, 3>{0, 1, 2}));
  EXPECT_EQ(c.Addresses, (std::array<int32_t, 3>{100, 200, 300}));
  EXPECT_EQ(c.Bits, (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(c.Rows, ExpectedColorRows(4));
  EXPECT_EQ(c.Shape, 13);
  EXPECT_EQ(read.Rewritten(dir), page.b);
}

}  // namespace

namespace {

class MultiStateLive : public LinkDeviceFixture {
 protected:
  QORMultiStateLink Make() {
    QORMultiStateLink c;
    c.SetRect(kBox);
    c.Addresses = {20, 21, 22};
    c.Bits = {0, 4, 15};
    c.MemoryTypes = {3, 4, 9};  // ignored: every input is read as a bit
    // Both colours of a row are the same, with a red part of 10 times the row number, so a pixel
    // tells the row and blinking cannot change it.
    for (int i = 0; i < 8; ++i) c.Rows[i] = {0, RGB(uint8_t(10 * i), 0, 0), RGB(uint8_t(10 * i), 0, 0)};
    c.Rows[6] = {0, RGB(0, 200, 0), RGB(0, 0, 200)};
    return c;
  }
  void Update(QORCtrl& c, int32_t force) {
    QORDrawContext dc = Context(&canvas.DC(), force, RGB(255, 255, 255));
    c.Update(dc);
  }
  static inline const TRect kBox{300, 300, 400, 350};
  TPageCanvas canvas;
};

TEST_F(MultiStateLive, ThreeBitsFormTheRow) {
  QORMultiStateLink c = Make();
  // Input 0 counts 1, input 1 counts 2 and input 2 counts 4, so bit 0 of the first and bit 15 of
  // the last give 1 + 4 = 5. The third case sets the bits around the watched ones and must still
  // give row 0.
  struct Case {
    uint16_t r20, r21, r22;
    int row;
  } cases[] = {{1, 0, 0x8000, 5}, {0, 0x10, 0, 2}, {0xFFFE, 0xFFEF, 0x7FFF, 0}, {1, 0x10, 0x8000, 7}};
  for (const Case& k : cases) {
    // Address 20 of the link is register 19 here, because this call counts from 0.
    modbus.SetRegister(19, k.r20);
    modbus.SetRegister(20, k.r21);
    Set(22, k.r22);
    Update(c, 0);
    EXPECT_TRUE(canvas.IsAll(kBox, RGB(uint8_t(10 * k.row), 0, 0))) << k.row;
    EXPECT_EQ(c.GetLastValue(), k.row);
  }
  modbus.SetRegister(19, 0);
  modbus.SetRegister(20, 0x10);
  Set(22, 0x8000);  // row 6 blinks
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, RGB(0, 0, 200)));
  app->ToggleFlash();
  Update(c, 0);
  EXPECT_TRUE(canvas.IsAll(kBox, RGB(0, 200, 0)));
}

TEST_F(MultiStateLive, OneFailedInputHatchesTheWholeShape) {
  QORMultiStateLink c = Make();
  c.Addresses[1] = 500;  // outside the scan window
  c.Shape = 13;
  Update(c, 0);
  // This block lies well inside the 100 x 50 ellipse.
  EXPECT_TRUE(canvas.IsHatched(TRect(330, 315, 370, 335), RGB(255, 255, 255)));
  EXPECT_EQ(canvas.At(kBox.left, kBox.top), TPageCanvas::kMarker);  // the ellipse only
  EXPECT_EQ(c.GetLastValue(), -1);
  c.Addresses[1] = 21;
  Set(21, 0);
  modbus.SetRegister(19, 0);
  Set(22, 0);
  Update(c, 0);
  // This update is not forced, yet the hatch has to give way to row 0, whose colour is black.
  EXPECT_EQ(canvas.At(350, 325), RGB(0, 0, 0));  // state 0 after the failure
}

}  // namespace
