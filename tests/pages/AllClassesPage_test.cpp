// One page holding every class the page subsystem stores (the page settings, the eight links, the six
// window controls), written byte by byte from the file's layout, opened by the real application object
// in a runtime view against a libmodbus server, then saved by the page document and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "pages/QORBarLink.h"
#include "pages/QORButton.h"
#include "pages/QORColorLink.h"
#include "pages/QORGraphLink.h"
#include "pages/QORImageLink.h"
#include "pages/QORLabelLink.h"
#include "pages/QORMultiStateButton.h"
#include "pages/QORMultiStateLink.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPLButton.h"
#include "pages/QORPageLink.h"
#include "pages/QORPolyFillLink.h"
#include "pages/QORPushButton.h"
#include "pages/QORTextLink.h"
#include "pages/QORValueLink.h"
#include "pages/QORWExecButton.h"
#include "pages/kvRTView.h"
#include "pages/kvTMetaFile.h"
#include "plc/QORPLCArray.h"
#include "shell/QORDocManager.h"
#include "support/LinkTestSupport.h"
#include "support/MetafileBuilder.h"

namespace fs = std::filesystem;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// No colour row uses this value, so a pixel of this colour can only come from the picture and not
// from a link's fill.
constexpr COLORREF kPicture = RGB(200, 0, 200);

// Where each control lies (page units); the colour link and the image link are read as pixels.
const TRect kColour{20, 20, 120, 70}, kMulti{140, 20, 240, 70}, kPoly{260, 20, 360, 120},
    kValue{380, 20, 620, 70}, kText{640, 20, 900, 70}, kLabel{920, 20, 1200, 70}, kBar{20, 140, 320, 190},
    kGraph{340, 140, 640, 240}, kPush{20, 300, 220, 400}, kPageButton{240, 300, 440, 400},
    kExec{460, 300, 660, 400}, kMultiButton{680, 300, 880, 400}, kEdit{900, 300, 1200, 370},
    kImage{20, 500, 220, 600};

// Colour rows whose value 25 falls in row 2: 0 red, 10 green, 20 blue, the rest far above.
PageBytes& Rows(PageBytes& p) {
  // Each row is a lower value followed by two colours. Both are the same colour here, so the pixel
  // checks do not depend on which of the two a link paints with. Rows from 3 on start at 1003, out
  // of reach of the polled values 25 and 12.
  const COLORREF colours[] = {kRed, kGreen, kBlue};
  for (int i = 0; i < kRowCount; ++i) {
    const COLORREF c = i < 3 ? colours[i] : RGB(uint8_t(i), uint8_t(i), 0x40);
    p.Word(uint32_t(i < 3 ? i * 10 : 1000 + i)).Raw4(c).Raw4(c);
  }
  return p;
}
// The in-memory counterpart of Rows, built separately so that the reader is checked against values
// it did not produce. A change to the colours or the lower values in one function has to be made
// in the other as well.
ColorRows ExpectedRows() {
  ColorRows rows;
  const COLORREF colours[] = {kRed, kGreen, kBlue};
  for (int i = 0; i < kRowCount; ++i) {
    const COLORREF c = i < 3 ? colours[i] : RGB(uint8_t(i), uint8_t(i), 0x40);
    rows[i] = {i < 3 ? i * 10 : 1000 + i, c, c};
  }
  return rows;
}

// Opens an object and writes the part the links have in common. The caller appends the fields of
// its class in file order and closes the object with End; a missing End would shift all that
// follows.
PageBytes& Link(PageBytes& p, const char* name, int32_t type, const TRect& r, const std::string& desc) {
  return p.Raw({0x02, '['}).Name(name).Version(4).Base(type, r, desc);
}
// The window-control level: level version 4, the base, security level, cursor, focus, confirmation,
// show tool tip, tool tip.
PageBytes& Window(PageBytes& p, const char* name, int32_t type, const TRect& r, const std::string& desc,
                  int16_t security, int16_t cursor, int16_t focus, const std::string& tip) {
  // The first 4 is the object's version and the second the version of the window-control level
  // inside it. Both come before the base fields.
  p.Raw({0x02, '['}).Name(name).Version(4).Word(4).Base(type, r, desc);
  // Security level, cursor and focus take 16 bits each, while the two flags after them take 32.
  // The flags are fixed at 1, which ExpectEveryField checks on the push button.
  return p.Word16(uint16_t(security))
      .Word16(uint16_t(cursor))
      .Word16(uint16_t(focus))
      .Word(1)
      .Word(1)
      .Text(tip);
}
PageBytes& End(PageBytes& p) {
  return p.Raw({']'});
}

// Writes the page settings, the control count and then the controls. The order of the controls
// gives them the indexes 0 to 13, which ExpectEveryField and the test use directly. Adding a
// control means changing the count here, the rectangle table and the loops over the indexes.
std::vector<uint8_t> HandMadePage() {
  PageBytes p = PageBytes::Current();
  p.Raw({'['}).Name("QORPageLink").Version(4).Base(0, TRect(10, 10, 120, 40), "settings");
  // The order in the file is home, end, page up, page down, background and title.
  p.Text("HOME.LNX").Text("END.LNX").Text("UP.LNX").Text("DOWN.LNX").Text("<none>").Text("Every class");
  p.Raw({']'});
  p.Word(14);

  // Device 0, a 16-bit analogue value, address 10. SetUp puts 25 at that address, which selects
  // row 2, the blue one.
  Link(p, "QORColorLink", ColorLink, kColour, "colour").Word(0).Word(mtAnalog16).Word(10);
  // The spare field is written as the unsigned pattern of -7 and has to come back as a signed -7,
  // so a reader that lost the sign would be noticed.
  Rows(p).Byte(0).Word(uint32_t(-7)).Word(QORColorLink::Rectangle);
  End(p);
  Link(p, "QORMultiStateLink", MultiStateLink, kMulti, "multistate");
  // Three complete references, each with its own device, type, address and bit. They share address
  // 12 and differ only in the bit, 0, 1 and 2, so references read in the wrong order show up in
  // Bits.
  for (int i = 0; i < 3; ++i) p.Word(0).Word(mtDigital).Word(12).Byte(i);
  Rows(p).Word(11);
  End(p);
  Link(p, "QORPolyFillLink", PolyFillLink, kPoly, "polygon").Word(0).Word(mtAnalog16).Word(10);
  // The last word is the point count, 4, but the record holds eight points whatever the count
  // says, and all eight have to be written.
  Rows(p).Byte(0).Word(14).Word(4);
  // Bit 0 of i picks x as 260 or 360, and bit 1 picks y as 20 or 120, since i & 2 is 0 or 2 and is
  // multiplied by 50. Point 3 is (360, 120); points 4 to 7 repeat points 0 to 3. These are the
  // corners of kPoly.
  for (int i = 0; i < 8; ++i) p.Raw4(uint32_t(260 + (i & 1) * 100)).Raw4(uint32_t(20 + (i & 2) * 50));
  End(p);
  Link(p, "QORValueLink", ValueLink, kValue, "value").Word(0).Word(mtAnalog16).Word(13);
  Rows(p).Byte(0).Word(14).Word(0).Byte(21).Word(0).Word(1).Word(1);
  // Raw range low and high, then scale low and high.
  for (float f : {6400.0f, 32000.0f, 0.0f, 100.0f}) p.Float(f);
  HandFontBlock(p, "Liberation Sans");
  End(p);
  Link(p, "QORTextLink", TextLink, kText, "text").Word(0).Word(mtAnalog16).Word(14);
  Rows(p);
  // The lower values run 0, 5, 10 up to 35. SetUp puts 12 at address 14, which lies between the 10
  // of row 2 and the 15 of row 3.
  for (int i = 0; i < 8; ++i) p.Word(uint32_t(i * 5)).Text("state " + std::to_string(i));
  p.Byte(0).Word(14).Word(1).Byte(23);
  HandFontBlock(p, "Liberation Serif");
  End(p);
  Link(p, "QORLabelLink", LabelLink, kLabel, "label").Byte(22).Text("Pump house");
  HandFontBlock(p, "Liberation Mono");
  End(p);
  Link(p, "QORBarLink", BarLink, kBar, "bar").Word(0).Word(mtAnalog16).Word(15);
  Rows(p).Word(1).Word(0).Word(25);
  // Three pairs of low and high: the raw range, the scale and the displayed part.
  for (float f : {0.0f, 100.0f, 0.0f, 100.0f, 0.0f, 100.0f}) p.Float(f);
  End(p);
  Link(p, "QORGraphLink", GraphLink, kGraph, "trend").Word(0).Word(mtAnalog16).Word(16);
  // The trend has no colour rows; a background and a trace colour stand in their place.
  p.Raw4(RGB(255, 255, 255)).Raw4(kBlue).Word(0).Word(0).Word(1);
  for (float f : {6400.0f, 32000.0f, 0.0f, 100.0f, 0.0f, 100.0f}) p.Float(f);
  End(p);

  // The window controls start here, at index 8. The floats in these records, such as 1.5 and
  // -2.25, have exact binary forms, so the checks can compare them with plain equality.
  Window(p, "QORPushButton", PushButton, kPush, "push", 0, CursorHandPoint, FocusDefault, "Start")
      .Word(0)
      .Word(mtAnalog16)
      .Word(20)
      .Byte(3)
      .Float(1.5f)
      .Float(-2.25f)
      .Word16(FaceStandard)
      .Text("<none>")
      .Text("<none>")
      .Text("Start");
  End(p);
  Window(p, "QORPLButton", PageLinkButton, kPageButton, "next", 1, CursorHandFlat, FocusYellowBox, "Next")
      .Word16(FaceStandard)
      .Text("NEXT.LNX")
      .Text("<none>")
      .Text("<none>")
      .Text("Next");
  End(p);
  Window(p, "QORWExecButton", WinExecButton, kExec, "run", 2, CursorCross, FocusNone, "Run")
      .Word16(FaceNone)
      .Text("/bin/true")
      .Text("<none>")
      .Text("<none>")
      .Text("Run");
  End(p);
  // The record ends with a state count and exactly that many pairs of face file and value: S0.WMF
  // with 10, S1.WMF with 20 and S2.WMF with 30. The count of 3 and the loop limit have to agree,
  // or the reader would lose its place in the file.
  Window(p, "QORMultiStateButton", MultiStateButton, kMultiButton, "states", 0, CursorArrow, FocusDefault,
         "States")
      .Word(0)
      .Word(mtAnalog16)
      .Word(21)
      .Byte(0)
      .Word16(FaceStandard)
      .Word16(3);
  for (int i = 0; i < 3; ++i) p.Text("S" + std::to_string(i) + ".WMF").Float(10.0f * float(i + 1));
  End(p);
  Window(p, "QORNumericEdit", NumericEdit, kEdit, "setpoint", 0, CursorHandPoint, FocusDefault, "Set")
      .Word(0)
      .Word(mtIEEEFloat)
      .Word(22)
      .Word(1)
      .Word(0)
      .Word(1)
      .Float(-5.5f)
      .Float(250.25f);
  End(p);
  // The picture is named without a directory. SetUp writes tank.wmf into the directory that it
  // stores under the WMFDir setting.
  Window(p, "QORImageLink", ImageLink, kImage, "tank", 0, CursorArrow, FocusDefault, "").Text("tank.wmf");
  End(p);
  return p.b;
}

// Every field the hand-made page holds, as the document holds it.
void ExpectEveryField(LNXDocument& doc) {
  // Runs on the hand-made page and again on the saved copy, so it must not change the document.
  // Some stored fields, such as the value link's low limits, are not compared here; the byte
  // comparison after saving covers them.
  QORPageLink& s = doc.GetPageLink();
  EXPECT_STREQ(s.GetDescription(), "settings");
  EXPECT_STREQ(s.GetHome(), "HOME.LNX");
  EXPECT_STREQ(s.GetEnd(), "END.LNX");
  EXPECT_STREQ(s.GetPgUp(), "UP.LNX");
  EXPECT_STREQ(s.GetPgDn(), "DOWN.LNX");
  EXPECT_STREQ(s.GetBackground(), "<none>");
  EXPECT_STREQ(s.GetTitle(), "Every class");
  // A fatal assertion leaves only this function, but it does so before an index beyond the last
  // control is used.
  ASSERT_EQ(doc.GetControlCount(), 14);
  // The pointer argument is always null and only tells the compiler which class T is. A wrong
  // class throws, because a fatal assertion cannot be used in a function that returns a value;
  // GoogleTest reports the exception as a failure.
  auto at = [&]<class T>(int i, T*) -> T& {
    T* c = dynamic_cast<T*>(doc.GetControl(i));
    if (!c) throw std::runtime_error("control " + std::to_string(i) + " is of another class");
    return *c;
  };
  // Has to list the rectangles in the order in which HandMadePage writes the controls.
  const TRect rects[] = {kColour, kMulti, kPoly,       kValue, kText,        kLabel, kBar,
                         kGraph,  kPush,  kPageButton, kExec,  kMultiButton, kEdit,  kImage};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(doc.GetControl(i)->GetRect(), rects[i]) << i;

  auto& cl = at(0, (QORColorLink*)nullptr);
  EXPECT_STREQ(cl.GetDescription(), "colour");
  EXPECT_EQ(cl.Device, 0);
  EXPECT_EQ(cl.MemoryType, mtAnalog16);
  EXPECT_EQ(cl.Address, 10);
  EXPECT_EQ(cl.Rows, ExpectedRows());
  EXPECT_EQ(cl.Spare, -7);
  EXPECT_EQ(cl.Shape, QORColorLink::Rectangle);

  auto& ml = at(1, (QORMultiStateLink*)nullptr);
  EXPECT_EQ(ml.MemoryTypes, (std::array<int32_t, 3>{mtDigital, mtDigital, mtDigital}));
  EXPECT_EQ(ml.Addresses, (std::array<int32_t, 3>{12, 12, 12}));
  EXPECT_EQ(ml.Bits, (std::array<uint8_t, 3>{0, 1, 2}));
  EXPECT_EQ(ml.Rows, ExpectedRows());
  EXPECT_EQ(ml.Shape, 11);

  auto& pf = at(2, (QORPolyFillLink*)nullptr);
  EXPECT_EQ(pf.Address, 10);
  EXPECT_EQ(pf.Spare, 14);
  EXPECT_EQ(pf.PointCount, 4);
  // All eight points are compared although PointCount is 4, because the file stores the unused
  // ones too.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pf.Points[i], TPoint(260 + (i & 1) * 100, 20 + (i & 2) * 50)) << i;

  auto& vl = at(3, (QORValueLink*)nullptr);
  EXPECT_EQ(vl.Address, 13);
  EXPECT_EQ(vl.Justification, 21);
  EXPECT_EQ(vl.Signed, 1);
  EXPECT_EQ(vl.RawOffset, 1);
  EXPECT_EQ(vl.RangeHigh, 32000.0f);
  EXPECT_EQ(vl.ScaleHigh, 100.0f);
  ExpectHandFont(vl.Font, "Liberation Sans");

  auto& tl = at(4, (QORTextLink*)nullptr);
  EXPECT_EQ(tl.Address, 14);
  EXPECT_EQ(tl.ColorRange, 1);
  EXPECT_EQ(tl.Justification, 23);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(tl.Texts[i].LowerValue, i * 5);
    EXPECT_EQ(std::string(tl.Texts[i].Text), "state " + std::to_string(i));
  }
  ExpectHandFont(tl.Font, "Liberation Serif");

  auto& ll = at(5, (QORLabelLink*)nullptr);
  EXPECT_EQ(ll.Justification, 22);
  EXPECT_STREQ(ll.GetLabel(), "Pump house");
  ExpectHandFont(ll.Font, "Liberation Mono");

  auto& bl = at(6, (QORBarLink*)nullptr);
  EXPECT_EQ(bl.Address, 15);
  EXPECT_EQ(bl.Scaling, 1);
  EXPECT_EQ(bl.RawOffset, 0);
  EXPECT_EQ(bl.Direction, 25);
  EXPECT_EQ(bl.DisplayHigh, 100.0f);

  auto& gl = at(7, (QORGraphLink*)nullptr);
  EXPECT_EQ(gl.Address, 16);
  EXPECT_EQ(gl.BackgroundColor, RGB(255, 255, 255));
  EXPECT_EQ(gl.TraceColor, kBlue);
  EXPECT_EQ(gl.SampleInterval, 0);
  EXPECT_EQ(gl.RawOffset, 1);

  auto& pb = at(8, (QORPushButton*)nullptr);
  EXPECT_STREQ(pb.GetDescription(), "push");
  EXPECT_EQ(pb.GetCursorStyle(), CursorHandPoint);
  EXPECT_EQ(pb.GetFocusStyle(), FocusDefault);
  EXPECT_EQ(pb.GetConfirmation(), 1);
  EXPECT_EQ(pb.GetShowToolTip(), 1);
  EXPECT_STREQ(pb.GetToolTipText(), "Start");
  EXPECT_EQ(pb.Address, 20);
  EXPECT_EQ(pb.Bit, 3);
  EXPECT_EQ(pb.UpValue, 1.5f);
  EXPECT_EQ(pb.DownValue, -2.25f);
  EXPECT_EQ(pb.GetFaceStyle(), FaceStandard);
  EXPECT_STREQ(pb.GetTitle(), "Start");

  auto& lb = at(9, (QORPLButton*)nullptr);
  EXPECT_EQ(lb.GetSecurityLevel(), 1);
  EXPECT_EQ(lb.GetCursorStyle(), CursorHandFlat);
  EXPECT_EQ(lb.GetFocusStyle(), FocusYellowBox);
  EXPECT_STREQ(lb.GetTarget(), "NEXT.LNX");
  EXPECT_STREQ(lb.GetTitle(), "Next");

  auto& eb = at(10, (QORWExecButton*)nullptr);
  EXPECT_EQ(eb.GetSecurityLevel(), 2);
  EXPECT_EQ(eb.GetFaceStyle(), FaceNone);
  EXPECT_STREQ(eb.GetCommand(), "/bin/true");
  EXPECT_STREQ(eb.GetTitle(), "Run");

  auto& mb = at(11, (QORMultiStateButton*)nullptr);
  EXPECT_EQ(mb.Address, 21);
  EXPECT_EQ(mb.FaceStyle, FaceStandard);
  EXPECT_EQ(mb.StateCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mb.StateFaces[i], "S" + std::to_string(i) + ".WMF");
    EXPECT_EQ(mb.StateValues[i], 10.0f * float(i + 1));
  }

  auto& ne = at(12, (QORNumericEdit*)nullptr);
  EXPECT_EQ(ne.MemoryType, mtIEEEFloat);
  EXPECT_EQ(ne.Address, 22);
  EXPECT_EQ(ne.EnableMenu, 1);
  EXPECT_EQ(ne.ClearOnLeaving, 0);
  EXPECT_EQ(ne.EnableUpdate, 1);
  EXPECT_EQ(ne.RangeLow, -5.5f);
  EXPECT_EQ(ne.RangeHigh, 250.25f);

  auto& il = at(13, (QORImageLink*)nullptr);
  EXPECT_STREQ(il.GetDescription(), "tank");
  EXPECT_STREQ(il.GetPictureFile(), "tank.wmf");
}

class AllClassesPage : public AppFixture {
 protected:
  // The order matters: the registers hold their values before the device is configured, and the
  // default page exists before InitInstance opens it. The picture directories are set through the
  // running application, before the test opens its page. A fatal failure here skips the test body,
  // but TearDown still runs.
  void SetUp() override {
    AppFixture::SetUp();
    RegisterPageClasses();
    // Page addresses count from 1 and the server's registers from 0, so address 10 is register 9.
    for (auto [address, value] : {std::pair{10, 25}, {12, 0b101}, {13, 1234}, {14, 12}, {15, 50}, {16, 40}})
      modbus.SetRegister(address - 1, uint16_t(value));
    ConfigureDevice(LoopbackDevice("modbus/tcp", modbus.Service(), 1, 100, 100, 2000));
    WriteDefaultPage();  // the page the program opens at start
    app = std::make_unique<tav32App>();
    app->InitInstance();
    ASSERT_NE(app->Devices, nullptr);
    wmf = DataDir() + "WMF/";
    fs::create_directories(wmf);
    WriteFileBytes(wmf + "tank.wmf", SolidColourWmf(kPicture));
    ASSERT_TRUE(app->RegWriteString("WMFDir", "Directories", wmf.c_str()));
    ASSERT_TRUE(app->RegWriteString("BTNDir", "Directories", wmf.c_str()));
    page = reg.Dir() + "/EVERY.LNX";
    bytes = HandMadePage();
    WriteFileBytes(page, bytes);
    // Start-up must not have raised a message box, so that a box seen later belongs to the page
    // under test.
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
  }
  void TearDown() override {
    // The application goes first, while the base fixture is still set up and the Modbus server, a
    // member of this class, still exists.
    app.reset();
    AppFixture::TearDown();
  }

  // Converts page units, 1268 across and 1014 down, to client pixels, rounding to the nearest by
  // adding half the divisor. With a client 507 pixels high, y 45 gives (45 * 507 + 507) / 1014 =
  // 23, from an exact 22.5. The client size is read on every call, so a resize between two polls
  // does no harm.
  COLORREF Pixel(kvRTView& view, int x, int y) {
    TSize s = view.GetPageClientSize();
    return view.GetBufferPixel(int((int64_t(x) * s.cx + 634) / 1268), int((int64_t(y) * s.cy + 507) / 1014));
  }

  // Declared before app and therefore destroyed after it.
  ModbusServer modbus;
  std::unique_ptr<tav32App> app;
  // wmf ends in a slash, so file names are appended to it directly.
  std::string wmf, page;
  // The reference for the comparisons; it stays in memory because the first save overwrites the
  // page file.
  std::vector<uint8_t> bytes;
};

// Goes through one document in stages: open and check the fields, wait for live pixels, save, read
// back, edit. Painting and polling happen over time, so these results are awaited instead of being
// checked once.
TEST_F(AllClassesPage, OpensShowsAndWritesBackByteForByte) {
  LNXDocument* doc = app->GetDocManager()->OpenPage(page.c_str());
  ASSERT_NE(doc, nullptr);
  ASSERT_FALSE(doc->GetViews().empty());
  // The document's first view has to be the runtime view, as the child windows and pixels below
  // are looked up through it.
  auto* view = dynamic_cast<kvRTView*>(doc->GetViews().front());
  ASSERT_NE(view, nullptr) << "not a runtime view";
  EXPECT_FALSE(doc->IsIncomplete());
  ExpectEveryField(*doc);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_TRUE(WaitUntil([&] { return view->WasPaintedOnce() && view->GetPageClientSize().cx > 0; }, 20000));

  // the buttons and the field have their child windows on the view; the image link its picture
  for (int i = 8; i < 13; ++i) {
    auto* c = dynamic_cast<QORWCtrl*>(doc->GetControl(i));
    ASSERT_NE(c, nullptr) << i;
    ASSERT_NE(c->GetWindow(), nullptr) << i;
    EXPECT_EQ(c->GetWindow()->GetParent(), view) << i;
  }
  auto* push = dynamic_cast<QORButton*>(dynamic_cast<QORWCtrl*>(doc->GetControl(8))->GetWindow());
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->GetCaption(), "Start");
  auto& image = dynamic_cast<QORImageLink&>(*doc->GetControl(13));
  ASSERT_NE(image.GetPicture(), nullptr);
  EXPECT_TRUE(image.GetPicture()->IsLoaded());

  // the colour link shows the polled value's row, and follows the register; the picture is painted
  EXPECT_TRUE(WaitUntil([&] { return Pixel(*view, 70, 45) == kBlue; }, 20000)) << Pixel(*view, 70, 45);
  // (120, 550) is the middle of kImage, as (70, 45) above is the middle of kColour.
  EXPECT_TRUE(WaitUntil([&] { return Pixel(*view, 120, 550) == kPicture; }, 20000)) << Pixel(*view, 120, 550);
  // Register 9 is page address 10. The new value 12 is at least 10 and below 20, so it selects row
  // 1 and the link turns green.
  modbus.SetRegister(9, 12);
  EXPECT_TRUE(WaitUntil([&] { return Pixel(*view, 70, 45) == kGreen; }, 20000)) << Pixel(*view, 70, 45);
  // With the variable set, the painted page is also saved under the name it holds; otherwise
  // nothing is written.
  if (const char* out = getenv("TAVREL_ALLCLASSES_PNG")) view->SaveBackBuffer(out);

  // saved by the page document: the same bytes; read back: every field
  ASSERT_TRUE(doc->Commit(true));
  EXPECT_EQ(ReadFileBytes(page), bytes);
  const std::string copy = reg.Dir() + "/COPY.LNX";
  // The first save went to a file that already held these bytes. Saving to a new path shows that
  // the document really wrote them.
  doc->SetDocPath(copy.c_str());
  ASSERT_TRUE(doc->Commit(true));
  EXPECT_EQ(ReadFileBytes(copy), bytes);
  // A document of its own, opened without the document manager, so its fields can only come from
  // the saved copy.
  LNXDocument back;
  back.Open(ofRead, copy.c_str());
  EXPECT_FALSE(back.IsIncomplete());
  ExpectEveryField(back);

  // one field changed: only its bytes differ
  const std::string was = "/bin/true", now = "/bin/echo";
  // Both commands are nine characters long, so the replacement moves no later byte and leaves any
  // stored length as it was.
  auto where = std::search(bytes.begin(), bytes.end(), was.begin(), was.end());
  ASSERT_NE(where, bytes.end());
  std::vector<uint8_t> expected = bytes;
  // The position is carried over as an offset, since an iterator into bytes cannot be used on the
  // copy.
  std::copy(now.begin(), now.end(), expected.begin() + (where - bytes.begin()));
  // Index 10 is the run button. The cast to a reference throws if another class is found there.
  dynamic_cast<QORWExecButton&>(*back.GetControl(10)).SetCommand(now.c_str());
  const std::string edited = reg.Dir() + "/EDITED.LNX";
  back.SetDocPath(edited.c_str());
  ASSERT_TRUE(back.Commit(true));
  EXPECT_EQ(ReadFileBytes(edited), expected);
}

}  // namespace
