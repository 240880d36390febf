// The window controls in the real program on an X server of the test's own, driven by real clicks
// and keys (xdotool), against a Modbus/TCP peer that logs requests. Screenshots of each step are
// kept in the build's tests/screens directory.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "pages/QORNumericEdit.h"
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
    WriteTestPage(DataDir() + "LNX/default.lnx", [](LNXDocument& page) {
      auto button = [&](int left, const char* face, int address, float down, float up) {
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
      };
      button(100, "red.wmf", 5, 2.7f, -2.7f);
      button(400, "green.wmf", 6, 1, 1)->SetSecurityLevel(3);  // Engineer: not in the mask
      button(700, "blue.wmf", 7, 5, 6)->SetConfirmation(1);
      auto* e = new QORNumericEdit;
      e->SetRect(TRect(100, 400, 500, 470));
      e->MemoryType = mtAnalog16;
      e->Address = 8;
      e->RangeLow = 0;
      e->RangeHigh = 100;
      page.AddControl(e);
    });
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
  TXvfbSession x;
  ASSERT_TRUE(x.Running()) << "no free display for Xvfb";
  TProgramRun run({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data",
                   "QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display()});
  ASSERT_GT(run.Pid(), 0);
  TBox red, green, blue;
  ASSERT_TRUE(WaitUntil([&] { return Find(x, 255, 0, 0, red); }, 60000)) << run.Output();
  ASSERT_TRUE(Find(x, 0, 255, 0, green));
  ASSERT_TRUE(Find(x, 0, 0, 255, blue));
  x.Screenshot(screens + "controls-open.png");
  // the splash window over the middle of the screen has gone
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::vector<uint8_t> rgb;
        if (!x.Pixels(rgb)) return false;
        const uint8_t* p = &rgb[(size_t(x.Height() / 2) * size_t(x.Width()) + size_t(x.Width() / 2)) * 3];
        return p[0] == 0xC0 && p[1] == 0xC0 && p[2] == 0xC0;
      },
      60000));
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

}  // namespace
