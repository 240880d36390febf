// The window controls in the real program on an X server of the test's own, driven by real clicks
// and keys (xdotool), against a Modbus/TCP peer that logs requests. Screenshots of each step are
// kept in the build's tests/screens directory.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "pages/QORMultiStateButton.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPLButton.h"
#include "pages/QORPushButton.h"
#include "shell/AppFixture.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/MetafileBuilder.h"
#include "support/ModbusFaultServer.h"
#include "support/PageTestSupport.h"
#include "support/ProgramRun.h"
#include "support/XvfbSession.h"

namespace {

class RealProgramControls : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    const std::string missing = TXvfbSession::MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
    screens = std::string(TAVREL_BUILD_DIR) + "/tests/screens/";
    std::filesystem::create_directories(screens);
    btn = DataDir() + "BTN/";
    std::filesystem::create_directories(btn);
    for (auto [name, colour] : {std::pair{"red.wmf", RGB(255, 0, 0)}, std::pair{"green.wmf", RGB(0, 255, 0)},
                                std::pair{"blue.wmf", RGB(0, 0, 255)}}) {
      std::vector<uint8_t> bytes = SolidColourWmf(colour);
      std::ofstream(btn + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    {
      tav32App app;
      ConfigureDevice(LoopbackDevice("modbus/tcp", server.Service(), 1, 20, 100, 2000));
      ASSERT_TRUE(app.RegWriteString("BTNDir", "Directories", btn.c_str()));
      ASSERT_TRUE(app.RegWriteInt("RoleSelectionPrivs", "Defaults", 7));  // Guest, Operator, Supervisor
    }
    RegisterPageClasses();
  }

  static QORPushButton* PushButton(LNXDocument& page, int left, const char* face, int address, float down,
                                   float up) {
    auto* b = new QORPushButton;
    b->SetRect(TRect(left, 100, left + 200, 250));
    b->SetFaceStyle(FaceUserFile);
    b->SetUpFace(face);
    b->SetDownFace(face);
    b->MemoryType = mtAnalog16;
    b->Address = address;
    b->DownValue = down;
    b->UpValue = up;
    page.AddControl(b);
    return b;
  }
  static QORNumericEdit* Field(LNXDocument& page, int top, int32_t type, int address) {
    auto* e = new QORNumericEdit;
    e->SetRect(TRect(100, top, 500, top + 70));
    e->MemoryType = type;
    e->Address = address;
    e->RangeLow = 0;
    e->RangeHigh = 100;
    page.AddControl(e);
    return e;
  }
  // The program on the display, once its splash window over the middle of the screen has gone.
  std::unique_ptr<TProgramRun> Start(const TXvfbSession& x) {
    auto run = std::make_unique<TProgramRun>(
        std::vector<std::string>{"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data",
                                 "QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display()});
    EXPECT_GT(run->Pid(), 0);
    EXPECT_TRUE(WaitUntil(
        [&] {
          std::vector<uint8_t> rgb;
          if (!x.Pixels(rgb)) return false;
          const uint8_t* p = &rgb[(size_t(x.Height() / 2) * size_t(x.Width()) + size_t(x.Width() / 2)) * 3];
          return p[0] == 0xC0 && p[1] == 0xC0 && p[2] == 0xC0;
        },
        60000))
        << run->Output();
    return run;
  }

  // Writes (function 16) received so far: wire start address and values.
  std::vector<ModbusRequest> Writes() {
    std::vector<ModbusRequest> w;
    for (const ModbusRequest& r : DecodeModbus(server.Requests()))
      if (r.function == 16) w.push_back(r);
    return w;
  }
  bool WaitForWrites(size_t n) {
    return WaitUntil([&] { return Writes().size() >= n; }, 20000);
  }
  void Settle(DWORD ms = 1500) {
    WaitUntil([] { return false; }, ms);
  }
  bool Find(const TXvfbSession& x, uint8_t r, uint8_t g, uint8_t b, TBox& box) {
    std::vector<uint8_t> rgb;
    return x.Pixels(rgb) && FindColour(rgb, x.Width(), x.Height(), r, g, b, box);
  }

  ModbusFaultServer server;
  std::string screens, btn;
};

TEST_F(RealProgramControls, ButtonsAndTheNumericFieldUnderRealInput) {
  WriteTestPage(DataDir() + "LNX/default.lnx", [](LNXDocument& page) {
    PushButton(page, 100, "red.wmf", 5, 2.7f, -2.7f);
    PushButton(page, 400, "green.wmf", 6, 1, 1)->SetSecurityLevel(3);  // Engineer: not in the mask
    PushButton(page, 700, "blue.wmf", 7, 5, 6)->SetConfirmation(1);
    Field(page, 400, mtAnalog16, 8);
  });
  TXvfbSession x;
  ASSERT_TRUE(x.Running()) << "no free display for Xvfb";
  auto program = Start(x);
  TProgramRun& run = *program;
  TBox red, green, blue;
  ASSERT_TRUE(WaitUntil([&] { return Find(x, 255, 0, 0, red); }, 60000)) << run.Output();
  ASSERT_TRUE(Find(x, 0, 255, 0, green));
  ASSERT_TRUE(Find(x, 0, 0, 255, blue));
  x.Screenshot(screens + "controls-open.png");
  const size_t polls = server.Requests().size();
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() > polls; }, 20000)) << "the device polls";

  // a press writes Down then Up: 2.7 gives 2, -2.7 gives -2
  ASSERT_TRUE(x.Click(red.CentreX(), red.CentreY()));
  Settle();
  x.Screenshot(screens + "controls-pressed.png");
  ASSERT_TRUE(WaitForWrites(2)) << run.Output();
  auto w = Writes();
  EXPECT_EQ(w[0], ModbusWrite(4, 2));
  EXPECT_EQ(w[1], ModbusWrite(4, 0xFFFE));

  // a level the mask lacks: "Insufficient privileges to perform operation", nothing written
  ASSERT_TRUE(x.Click(green.CentreX(), green.CentreY()));
  Settle();
  x.Screenshot(screens + "controls-privilege.png");
  EXPECT_EQ(Writes().size(), 2u);

  // confirmation: No writes nothing, Yes writes once
  ASSERT_TRUE(x.Click(blue.CentreX(), blue.CentreY()));
  Settle();
  x.Screenshot(screens + "controls-confirm.png");
  ASSERT_TRUE(x.Key("Escape"));
  Settle();
  EXPECT_EQ(Writes().size(), 2u);
  ASSERT_TRUE(x.Click(blue.CentreX(), blue.CentreY()));
  Settle();
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(WaitForWrites(4));
  Settle();
  w = Writes();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[2], ModbusWrite(6, 5));
  EXPECT_EQ(w[3], ModbusWrite(6, 6));

  // the field, placed from the buttons' page mapping: 12.75 Enter writes 12
  const double sx = (red.right + 1 - red.left) / 200.0, sy = (red.bottom + 1 - red.top) / 150.0;
  const int fx = red.left + int((300 - 100) * sx), fy = red.top + int((435 - 100) * sy);
  ASSERT_TRUE(x.Click(fx, fy));
  ASSERT_TRUE(x.Key("ctrl+a"));
  ASSERT_TRUE(x.Type("12.75"));
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(WaitForWrites(5));
  x.Screenshot(screens + "controls-entry.png");
  EXPECT_EQ(Writes()[4], ModbusWrite(7, 12));

  // out of range and not a number: "Input out of range", nothing written
  for (const char* text : {"150", "12x"}) {
    ASSERT_TRUE(x.Key("ctrl+a"));
    ASSERT_TRUE(x.Type(text));
    ASSERT_TRUE(x.Key("Return"));
    Settle(800);
    x.Screenshot(screens + "controls-range-" + text + ".png");
  }
  Settle();
  EXPECT_EQ(Writes().size(), 5u);

  ASSERT_TRUE(run.Signal(SIGTERM));
  EXPECT_NE(run.Wait(60000), -1);
}

TEST_F(RealProgramControls, MultistateFacesFloatEntryPolledValuesAndPageLinks) {
  server.SetRegister(8, 20);   // address 9: the multistate button's second state
  server.SetRegister(11, 42);  // address 12: the polled field
  WriteTestPage(DataDir() + "LNX/second.lnx",
                [](LNXDocument& page) { PushButton(page, 100, "blue.wmf", 1, 0, 0); });
  WriteTestPage(DataDir() + "LNX/default.lnx", [](LNXDocument& page) {
    auto* m = new QORMultiStateButton;
    m->SetRect(TRect(100, 100, 300, 250));
    m->MemoryType = mtAnalog16;
    m->Address = 9;
    m->StateCount = 2;
    m->StateValues[0] = 10;
    m->StateValues[1] = 20;
    CopyField(m->StateFaces[0], "red.wmf");
    CopyField(m->StateFaces[1], "green.wmf");
    page.AddControl(m);
    auto* link = new QORPLButton;
    link->SetRect(TRect(700, 100, 900, 250));
    link->SetTitle("Next page");
    link->SetTarget("second.lnx");
    page.AddControl(link);
    Field(page, 400, mtIEEEFloat, 10);
    Field(page, 600, mtAnalog16, 12)->EnableUpdate = 1;
    auto* cleared = Field(page, 800, mtAnalog16, 14);
    cleared->ClearOnLeaving = 1;
    cleared->SetConfirmation(1);
  });
  TXvfbSession x;
  ASSERT_TRUE(x.Running()) << "no free display for Xvfb";
  auto program = Start(x);
  TBox state;
  ASSERT_TRUE(WaitUntil([&] { return Find(x, 0, 255, 0, state); }, 20000)) << "the polled state's face";
  x.Screenshot(screens + "multistate-polled.png");
  const double sx = (state.right + 1 - state.left) / 200.0, sy = (state.bottom + 1 - state.top) / 150.0;
  auto at = [&](int px, int py) {
    return std::pair{state.left + int((px - 100) * sx), state.top + int((py - 100) * sy)};
  };

  // a press writes the next state's value; the face follows the PLC
  ASSERT_TRUE(x.Click(state.CentreX(), state.CentreY()));
  ASSERT_TRUE(WaitForWrites(1));
  EXPECT_EQ(Writes()[0], ModbusWrite(8, 10));
  EXPECT_TRUE(WaitUntil([&] { return Find(x, 255, 0, 0, state); }, 20000));
  // Space on the focused button: on release
  ASSERT_TRUE(x.Key("space"));
  ASSERT_TRUE(WaitForWrites(2));
  EXPECT_EQ(Writes()[1], ModbusWrite(8, 20));
  x.Screenshot(screens + "multistate-pressed.png");

  // the float field: 12.75 Enter writes the float's two words
  auto [fx, fy] = at(300, 435);
  ASSERT_TRUE(x.Click(fx, fy));
  ASSERT_TRUE(x.Key("ctrl+a"));
  ASSERT_TRUE(x.Type("12.75"));
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(WaitForWrites(4));
  auto w = Writes();
  EXPECT_EQ(w[2], ModbusWrite(9, 0x414C));
  EXPECT_EQ(w[3], ModbusWrite(10, 0x0000));

  // the polled field: a change while typing leaves the text; after leaving the polled value shows
  auto [px, py] = at(300, 635);
  ASSERT_TRUE(x.Click(px, py));
  ASSERT_TRUE(x.Key("ctrl+a"));
  ASSERT_TRUE(x.Type("7"));
  server.SetRegister(11, 43);
  Settle(2000);
  x.Screenshot(screens + "field-typing.png");
  ASSERT_TRUE(x.Click(fx, fy));  // the other field takes the focus
  Settle(2000);
  x.Screenshot(screens + "field-left.png");
  EXPECT_EQ(Writes().size(), 4u);

  // confirmation and Clear on Leaving: the box takes the focus and empties the field, Yes writes
  // the typed value; a held Enter opens one box and answers nothing
  auto [cx, cy] = at(300, 835);
  ASSERT_TRUE(x.Click(cx, cy));
  ASSERT_TRUE(x.Key("ctrl+a"));
  ASSERT_TRUE(x.Type("12.75"));
  ASSERT_TRUE(x.XDoTool({"keydown", "Return"}));
  Settle(2000);
  ASSERT_TRUE(x.XDoTool({"keyup", "Return"}));
  Settle(800);
  x.Screenshot(screens + "field-confirm-held.png");
  EXPECT_EQ(Writes().size(), 4u) << "a held Enter answered the box";
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(WaitForWrites(5));
  Settle(800);
  x.Screenshot(screens + "field-confirmed.png");
  EXPECT_EQ(Writes().size(), 5u);
  EXPECT_EQ(Writes()[4], ModbusWrite(13, 12));

  // the page-link button opens its target
  auto [lx, ly] = at(800, 175);
  ASSERT_TRUE(x.Click(lx, ly));
  TBox blue;
  EXPECT_TRUE(WaitUntil([&] { return Find(x, 0, 0, 255, blue); }, 20000)) << "the target page";
  x.Screenshot(screens + "pagelink-target.png");
  EXPECT_EQ(Writes().size(), 5u);
  ASSERT_TRUE(program->Signal(SIGTERM));
  EXPECT_NE(program->Wait(60000), -1);
}

}  // namespace
