// The link controls in the real program on a real X display: a page of link controls given on the
// command line, its device a libmodbus server configured in the registry, read back from
// screenshots of the display while the server's registers change.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "pages/PageClasses.h"
#include "pages/QORBarLink.h"
#include "pages/QORColorLink.h"
#include "pages/QORLabelLink.h"
#include "pages/QORValueLink.h"
#include "support/LinkTestSupport.h"
#include "support/ProgramRun.h"
#include "support/XvfbSession.h"

namespace {

using LinksOnScreen = AppFixture;

// Where a page point lies on the screen: the page window fills it below the bars (about 45
// pixels) and above the status bar (about 40).
int ScreenX(int x) {
  return x * 1280 / 1268;
}
int ScreenY(int y) {
  return 45 + y * (1024 - 45 - 40) / 1014;
}

TEST_F(LinksOnScreen, LiveValuesShowAndChangeOnTheDisplay) {
  if (const std::string missing = TXvfbSession::MissingTools(); !missing.empty())
    GTEST_SKIP() << "scripts/deps.sh installs " << missing;
  TXvfbSession x;
  ASSERT_TRUE(x.Running()) << "no free display for Xvfb";
  ModbusServer modbus(std::chrono::minutes(5));
  modbus.SetRegister(9, 5);    // register 10: row 0
  modbus.SetRegister(10, 50);  // register 11: half a bar
  ConfigureDevice(LoopbackDevice("modbus/tcp", modbus.Service(), 1, 20, 100, 2000));

  const std::string path = DataDir() + "LNX/links.lnx";
  std::filesystem::create_directories(DataDir() + "LNX");
  {
    RegisterPageClasses();
    LNXDocument page;
    auto* colour = new QORColorLink;
    colour->SetRect(TRect(100, 100, 400, 300));
    colour->MemoryType = mtAnalog16, colour->Address = 10;
    colour->Rows[0] = {0, RGB(255, 0, 0), RGB(255, 0, 0)};
    colour->Rows[1] = {10, RGB(0, 255, 0), RGB(0, 255, 0)};
    page.AddControl(colour);
    auto* blink = new QORColorLink;
    blink->SetRect(TRect(100, 400, 400, 600));
    blink->MemoryType = mtAnalog16, blink->Address = 12;
    blink->Rows[0] = {0, RGB(255, 255, 0), RGB(0, 255, 255)};
    page.AddControl(blink);
    auto* bar = new QORBarLink;
    bar->SetRect(TRect(500, 100, 900, 300));
    bar->MemoryType = mtAnalog16, bar->Address = 11;
    bar->Rows[0] = {0, RGB(0, 0, 255), RGB(255, 255, 0)};
    page.AddControl(bar);
    auto* value = new QORValueLink;
    value->SetRect(TRect(500, 400, 900, 500));
    value->MemoryType = mtAnalog16, value->Address = 10;
    page.AddControl(value);
    auto* label = new QORLabelLink;
    label->SetRect(TRect(500, 550, 900, 600));
    page.AddControl(label);
    page.SetDocPath(path.c_str());
    ASSERT_TRUE(page.Commit(true));
  }
  TProgramRun program({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data",
                       "DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb"},
                      {path});
  const std::string shot = reg.Dir() + "/screen.png";
  auto at = [&](int px, int py) { return x.Pixel(shot, ScreenX(px), ScreenY(py)); };
  std::string seen;
  EXPECT_TRUE(Poll([&] { return (seen = at(250, 200)) == "srgb(255,0,0)"; }, 60000)) << seen << "\n"
                                                                                     << program.Output();
  EXPECT_EQ(at(560, 200), "srgb(0,0,255)");    // the bar's filled half
  EXPECT_EQ(at(840, 200), "srgb(255,255,0)");  // and its empty half
  modbus.SetRegister(9, 15);                   // row 1 on the server
  EXPECT_TRUE(Poll([&] { return (seen = at(250, 200)) == "srgb(0,255,0)"; }, 30000)) << seen;
  bool yellow = false, cyan = false;
  Poll(
      [&] {
        seen = at(250, 500);
        yellow = yellow || seen == "srgb(255,255,0)";
        cyan = cyan || seen == "srgb(0,255,255)";
        return yellow && cyan;
      },
      30000);
  EXPECT_TRUE(yellow && cyan) << seen;
  std::filesystem::copy_file(shot, std::string(TAVREL_BUILD_DIR) + "/links-on-screen.png",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(program.Signal(SIGTERM));
  EXPECT_NE(program.Wait(60000), -1);
}

}  // namespace
