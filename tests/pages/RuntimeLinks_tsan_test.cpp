// The link controls in the real program: the application object with its device table loaded from
// the registry (a libmodbus server as device 0, the CAMP peer as device 1, both on-scan every
// 100 ms), a page holding every link class opened by the document manager in a runtime view, and
// what its refresh thread paints read back from the view's buffer.
#include <gtest/gtest.h>

#include <chrono>

#include "pages/PageCanvas.h"
#include "pages/QORBarLink.h"
#include "pages/QORColorLink.h"
#include "pages/QORGraphLink.h"
#include "pages/QORLabelLink.h"
#include "pages/QORMultiStateLink.h"
#include "pages/QORPolyFillLink.h"
#include "pages/QORTextLink.h"
#include "pages/QORValueLink.h"
#include "pages/kvRTView.h"
#include "platform/gdi/DC.h"
#include "shell/QORDocManager.h"
#include "support/LinkTestSupport.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255), kGrey = RGB(128, 128, 128);

// Both colours of each row are the same, so a link that alternates between them still shows one
// steady colour and a single pixel can be compared. Lower values 0, 10 and 20 give red, green and
// blue.
ColorRows Steady() {
  ColorRows rows;
  rows[0] = {0, kRed, kRed};
  rows[1] = {10, kGreen, kGreen};
  rows[2] = {20, kBlue, kBlue};
  return rows;
}

// Returns the pointer with its own type, so a new control can be placed and then have its class's
// fields set.
template <class T>
T* At(T* c, const TRect& r) {
  c->SetRect(r);
  return c;
}

// Runs the application against two local device servers and reads pixels from the view. Open has
// to be called first in each test, because Pixel, Shows and Samples all use the view it finds.
class RuntimeLinks : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The first number is the link address, counted from 1, and the server counts from 0, hence
    // the subtraction below.
    for (auto [address, value] :
         {std::pair{10, 25}, {11, 0}, {12, 0b101}, {13, 50}, {14, 19200}, {15, 65535}, {16, 15}, {17, 40}})
      modbus.SetRegister(address - 1, uint16_t(value));
    // The CAMP peer takes the address as it is, so both devices hold 65535 at address 15.
    camp.SetRegister(15, 0xFFFF);
    DeviceConfig m = LoopbackDevice("modbus/tcp", modbus.Service(), 1, 100, 100, 2000);
    DeviceConfig c = LoopbackDevice("camp/tcp", camp.Service(), 1, 100, 100, 2000);
    c.DeviceNumber = 1;
    // Both devices must be configured before the application object starts, since its device table
    // is loaded during start-up.
    ConfigureDevice(m);
    ConfigureDevice(c);
    app = std::make_unique<tav32App>();
    app->InitInstance();
    PumpPendingMessages();
  }
  void TearDown() override {
    // The application goes first, while the registry and the servers it uses still exist.
    app.reset();
    AppFixture::TearDown();
  }

  // Every link class, each where the tests look for it.
  std::string WritePage() {
    LNXDocument doc;
    auto* cl = At(new QORColorLink, kColour);
    cl->MemoryType = mtAnalog16, cl->Address = 10, cl->Rows = Steady();
    doc.AddControl(cl);
    for (const TRect& r : {kBlinkA, kBlinkB}) {
      auto* b = At(new QORColorLink, r);
      // Address 11 holds 0, so both links use row 0 and alternate between yellow and cyan.
      b->MemoryType = mtAnalog16, b->Address = 11, b->Rows[0] = {0, kYellow, kCyan};
      b->Shape = 13;
      doc.AddControl(b);
    }
    auto* failed = At(new QORColorLink, kFailed);
    // No device 5 is configured, so this link's read fails and it shows the failure pattern.
    failed->Device = 5;
    doc.AddControl(failed);
    auto* ml = At(new QORMultiStateLink, kMulti);
    // Three bits of one register form the state number. 0b101 sets bits 0 and 2, which gives 1 + 4
    // = 5.
    ml->Addresses = {12, 12, 12}, ml->Bits = {0, 1, 2};
    // Each state has its own shade of red, so the pixel tells which one was chosen: state 5 is
    // 150, and the highest, 210, still fits a byte.
    for (int i = 0; i < 8; ++i) ml->Rows[i] = {0, RGB(uint8_t(30 * i), 0, 0), RGB(uint8_t(30 * i), 0, 0)};
    doc.AddControl(ml);
    auto* pf = new QORPolyFillLink;
    pf->MemoryType = mtAnalog16, pf->Address = 10, pf->Rows = Steady();
    // The first three points cover the upper right half of the square. The tests look at (100,
    // 120) inside that triangle and at (30, 190), which only the fourth point would take in.
    pf->Points = {TPoint(20, 100), TPoint(120, 100), TPoint(120, 200), TPoint(20, 200)};
    pf->SetRect(TRect(20, 100, 120, 200));
    doc.AddControl(pf);
    auto* bar = At(new QORBarLink, kBar);
    bar->MemoryType = mtAnalog16, bar->Address = 13, bar->Rows[0] = {0, kBlue, kYellow};
    doc.AddControl(bar);
    auto* up = At(new QORBarLink, kUpBar);
    // With scaling on, the raw 19200 has to fill half of the bar, as the unscaled 50 does in the
    // bar above.
    up->MemoryType = mtAnalog16, up->Address = 14, up->Scaling = 1, up->Direction = 25;
    up->Rows[0] = {0, kBlue, kYellow};
    doc.AddControl(up);
    auto* bad = At(new QORBarLink, kBadBar);
    // Equal display ends leave no range to draw a fraction of, so this bar must show the same grey
    // pattern as a failed read.
    bad->MemoryType = mtAnalog16, bad->Address = 13, bad->DisplayLow = bad->DisplayHigh = 5;
    doc.AddControl(bad);
    auto* text = At(new QORColorLink, kString);
    text->MemoryType = mtString, text->Rows = Steady();
    doc.AddControl(text);
    auto* value = At(new QORValueLink, kValue);
    value->MemoryType = mtAnalog16, value->Address = 15, value->Font.LogFont.lfHeight = -300;
    doc.AddControl(value);
    auto* signedValue = At(new QORValueLink, kCampValue);
    signedValue->Device = 1, signedValue->MemoryType = mtAnalog16, signedValue->Address = 15;
    signedValue->Signed = 1, signedValue->Font.LogFont.lfHeight = -300;
    doc.AddControl(signedValue);
    auto* tl = At(new QORTextLink, kText);
    tl->MemoryType = mtAnalog16, tl->Address = 16;
    CopyField(tl->Texts[0].Text, "LOW");
    // Address 16 holds 15, which is past the lower value 10, so this row's text is the one chosen.
    tl->Texts[1] = {10, "RUNNING"};
    doc.AddControl(tl);
    auto* label = At(new QORLabelLink, kLabel);
    label->SetLabel("Pump house");
    doc.AddControl(label);
    auto* trend = At(new QORGraphLink, kTrend);
    trend->MemoryType = mtAnalog16, trend->Address = 17, trend->SampleInterval = 0;
    trend->BackgroundColor = RGB(255, 255, 255);
    doc.AddControl(trend);
    std::string path = reg.Dir() + "/LINKS.LNX";
    doc.SetDocPath(path.c_str());
    // The page has to be on disk before this returns: doc is destroyed here and the document
    // manager opens the path afresh.
    EXPECT_TRUE(doc.Commit(true));
    return path;
  }

  kvRTView& Open() {
    LNXDocument* doc = app->GetDocManager()->OpenPage(WritePage().c_str());
    // Throws because the ASSERT macros need a function that returns void, and going on would use a
    // null view.
    if (!doc || doc->GetViews().empty()) throw std::runtime_error("the page did not open");
    page = doc;
    view = dynamic_cast<kvRTView*>(doc->GetViews()[0]);
    if (!view) throw std::runtime_error("not a runtime view");
    EXPECT_EQ(doc->GetControlCount(), 15);
    // Waits for a real size as well as a first paint. With a width of 0, Pixel would map every x
    // to column 0 and the colour checks would mean nothing.
    EXPECT_TRUE(WaitUntil([&] { return view->WasPaintedOnce() && view->GetPageClientSize().cx > 0; }, 20000));
    return *view;
  }

  // A page point's pixel in the view's buffer.
  COLORREF Pixel(int x, int y) {
    TSize s = view->GetPageClientSize();
    // The page is 1268 by 1014 units, and adding half of the divisor rounds to the nearest pixel.
    // With a view 634 pixels wide, x = 45 gives (28530 + 634) / 1268 = 23.
    return view->GetBufferPixel(int((int64_t(x) * s.cx + 634) / 1268), int((int64_t(y) * s.cy + 507) / 1014));
  }
  // Polls until the colour appears, because the device poll and the refresh both run on their own
  // time. It returns false when the timeout ends first.
  bool Shows(int x, int y, COLORREF c, DWORD timeout = 20000) {
    return WaitUntil([&] { return Pixel(x, y) == c; }, timeout);
  }
  // How many of the rectangle's sample points (a 10 x 10 grid) hold the colour.
  int Samples(const TRect& r, COLORREF c) {
    // Samples sit in the middle of each cell, away from the edges: over a width of 200 they lie at
    // 10, 30 and so on to 190. The result is from 0 to 100.
    int n = 0;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j)
        n += Pixel(r.left + (2 * i + 1) * r.Width() / 20, r.top + (2 * j + 1) * r.Height() / 20) == c;
    return n;
  }

  static inline const TRect kColour{20, 20, 120, 70}, kBlinkA{140, 20, 240, 70}, kBlinkB{260, 20, 360, 70},
      kFailed{380, 20, 480, 70}, kMulti{500, 20, 600, 70}, kBar{140, 100, 340, 150},
      kUpBar{360, 100, 410, 300}, kBadBar{430, 100, 530, 150}, kString{550, 100, 650, 150},
      kValue{20, 320, 320, 370}, kCampValue{340, 320, 640, 370}, kText{660, 320, 960, 370},
      kLabel{20, 400, 320, 450}, kTrend{340, 400, 640, 500};

  ModbusServer modbus;
  CampServer camp;
  std::unique_ptr<tav32App> app;
  // Both pointers are set by Open and are not owned here, so they must not be used after TearDown
  // has reset app.
  LNXDocument* page = nullptr;
  kvRTView* view = nullptr;
};

TEST_F(RuntimeLinks, AreaLinksShowLiveValuesFromTheDeviceTable) {
  Open();
  EXPECT_TRUE(Shows(70, 45, kBlue));                        // 25: row 2
  EXPECT_TRUE(Shows(100, 120, kBlue));                      // the polygon's triangle
  EXPECT_TRUE(Shows(30, 190, view->GetBackgroundColor()));  // its fourth point is not in use
  EXPECT_TRUE(Shows(550, 45, RGB(150, 0, 0)));              // bits 1, 0, 1: state 5
  // Half of the grid is 50 samples. Both counts are taken in the same poll, so a half-drawn bar
  // just means another try.
  EXPECT_TRUE(WaitUntil([&] { return Samples(kBar, kBlue) == 50 && Samples(kBar, kYellow) == 50; }));
  EXPECT_TRUE(WaitUntil([&] { return Samples(kUpBar, kBlue) == 50 && Samples(kUpBar, kYellow) == 50; }));
  for (const TRect& r : {kFailed, kBadBar})
    EXPECT_TRUE(WaitUntil([&] {
      // The failure pattern is grey with gaps. Both colours must occur and together make up all
      // 100 samples, so solid grey or a leftover value colour does not pass.
      int grey = Samples(r, kGrey), gaps = Samples(r, view->GetBackgroundColor());
      return grey > 0 && gaps > 0 && grey + gaps == 100;
    })) << r.left;
  EXPECT_EQ(Samples(kString, view->GetBackgroundColor()), 100);  // String: nothing

  auto changed = std::chrono::steady_clock::now();
  // Server register 9 is link address 10. Going from 25 to 12 moves the value from row 2 to row 1,
  // so blue turns green in both the colour link and the polygon.
  modbus.SetRegister(9, 12);  // a register changed on the server shows on the page
  EXPECT_TRUE(Shows(70, 45, kGreen));
  EXPECT_TRUE(Shows(100, 120, kGreen));
  std::printf("register to pixels: %lld ms\n",
              (long long)std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - changed)
                  .count());
}

TEST_F(RuntimeLinks, BlinkingLinksAlternateInStep) {
  Open();
  int yellow = 0, cyan = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Looks about every 20 ms for three seconds, pumping messages each time so that the window keeps
  // working while the test loops.
  while (std::chrono::steady_clock::now() < until) {
    PumpPendingMessages();
    COLORREF a = Pixel(190, 45), b = Pixel(310, 45);
    // A colour counts only when both links show it at the same look, so the totals at the end
    // prove that they reach each phase together.
    if (a == b && a == kYellow) ++yellow;
    if (a == b && a == kCyan) ++cyan;
    // The two may differ only while one of them still shows the page background. Yellow beside
    // cyan means they are out of step.
    EXPECT_TRUE(a == b || a == view->GetBackgroundColor() || b == view->GetBackgroundColor())
        << a << " " << b;
    Sleep(20);
  }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(cyan, 0);
}

TEST_F(RuntimeLinks, TextLinksLabelAndTrend) {
  Open();
  EXPECT_TRUE(WaitUntil([&] { return Samples(kValue, RGB(0, 0, 0)) > 0; }));
  EXPECT_TRUE(WaitUntil([&] { return Samples(kCampValue, RGB(0, 0, 0)) > 0; }));
  // The trend box is 100 units high and its value is 40, so the newest point is looked for 40
  // units above the bottom edge, close to the right side. A blue sample elsewhere in the box
  // counts too.
  EXPECT_TRUE(
      WaitUntil([&] { return Samples(kTrend, kBlue) > 0 || Pixel(kTrend.right - 3, 500 - 40) == kBlue; }));
  // the refresh never repaints a label: paint over it and it stays painted over
  {
    // The inner block releases the device context before the refresh is tested. PreparePageDC lets
    // the rectangles be given in page units.
    TClientDC dc(view->HWindow);
    PreparePageDC(nullptr, dc, view->GetPageClientSize().cx, view->GetPageClientSize().cy);
    dc.FillSolidRect(kLabel, TPageCanvas::kMarker);
    dc.FillSolidRect(kValue, TPageCanvas::kMarker);
  }
  // Server register 14 is link address 15, the value link's own register.
  modbus.SetRegister(14, 1234);  // the value link repaints on its change
  EXPECT_TRUE(WaitUntil([&] { return Samples(kValue, TPageCanvas::kMarker) < 100; }));
  // Checked only after the value link has repainted: that proves a refresh has run, so the
  // untouched marker shows it passed the label by.
  EXPECT_EQ(Samples(kLabel, TPageCanvas::kMarker), 100);
  view->Invalidate(true);  // a paint forces it
  EXPECT_TRUE(WaitUntil([&] { return Samples(kLabel, TPageCanvas::kMarker) < 100; }));
  // Saves the picture for viewing by hand when the variable is set, and no check depends on it.
  if (const char* out = getenv("TAVREL_LINKS_PNG")) view->SaveBackBuffer(out);
}

}  // namespace
