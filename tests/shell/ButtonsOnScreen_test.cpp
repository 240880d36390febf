// The page's buttons in the real program on a real X display (Xvfb), driven by real mouse and key
// events (xdotool): a button acts on the release of the mouse button or of Space, never while they
// are held; Tab walks the buttons in page order, the focused one framed in yellow on the screen;
// the page keys on a focused button open the pages its page settings name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "AppFixture.h"
#include "pages/LNXDocument.h"
#include "pages/QORWExecButton.h"
#include "pages/TButtonStyles.h"
#include "support/PageTestSupport.h"
#include "support/ProgramRun.h"
#include "support/XvfbSession.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ButtonsOnScreen : public AppFixture {
 protected:
  bool Run(const std::vector<std::string>& args, const std::string& program) {
    TProgramRun run({"DISPLAY=" + display_}, args, program);
    return run.Wait(30000) == 0;
  }
  bool Tool(const std::vector<std::string>& args) { return Run(args, "/usr/bin/xdotool"); }
  bool Shot() { return Run({"-window", "root", shot_}, "/usr/bin/import"); }
  // Whether a small square of the screen around (x, y) holds the focus frame's yellow.
  bool YellowNear(int x, int y) {
    if (!Shot()) return false;
    TProgramRun read({},
                     {shot_, "-crop", "15x7+" + std::to_string(x - 7) + "+" + std::to_string(y - 3),
                      "-format", "%c", "histogram:info:"},
                     "/usr/bin/convert");
    read.Wait(30000);
    return read.Output().find("#FFFF00") != std::string::npos;
  }
  // A page point (page units, 1268 x 1014) on the screen: the page window fills the screen below
  // the bars (about 45 pixels) and above the status bar (about 40).
  static int ScreenX(int x) { return x * 1280 / 1268; }
  static int ScreenY(int y) { return 45 + y * (1024 - 85) / 1014; }

  std::string display_, shot_;
};

TEST_F(ButtonsOnScreen, ButtonsActOnReleaseAndTabWalksThemInPageOrder) {
  if (const std::string missing = TXvfbSession::MissingTools(); !missing.empty())
    GTEST_SKIP() << "scripts/deps.sh installs " << missing;
  TXvfbSession xvfb;
  ASSERT_TRUE(xvfb.Running()) << "no free display for Xvfb";
  display_ = xvfb.Display();
  shot_ = reg.Dir() + "/buttons.png";

  // two WinExec buttons, each starting a script that notes its letter
  const std::string clicks = reg.Dir() + "/clicks";
  auto script = [&](const char* letter) {
    std::string path = reg.Dir() + "/press-" + letter;
    std::ofstream(path) << "#!/bin/sh\nprintf " << letter << " >> '" << clicks << "'\n";
    chmod(path.c_str(), 0755);
    return path;
  };
  const std::string a = script("a"), b = script("b");
  const std::string lnx = DataDir() + "LNX/";
  WriteTestPage(lnx + "buttons.lnx", [&](LNXDocument& page) {
    for (auto [cmd, left] : {std::pair{a, 200}, std::pair{b, 700}}) {
      auto* button = new QORWExecButton;
      button->SetRect(TRect(left, 300, left + 300, 450));
      button->SetCommand(cmd.c_str());
      button->SetFaceStyle(FaceNone);
      button->SetFocusStyle(FocusYellowBox);
      page.AddControl(button);
    }
  });
  TProgramRun program({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data",
                       "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"},
                      {lnx + "buttons.lnx"});
  const int ax = ScreenX(350), y = ScreenY(375);
  const int aLeft = ScreenX(202), bLeft = ScreenX(702);  // the buttons' left edges: x + 2

  // the mouse: nothing while held, the press on release (and the button takes the focus)
  ASSERT_TRUE(Poll(
      [&] {
        return Tool({"mousemove", std::to_string(ax), std::to_string(y)}) && Shot();
      },
      60000));
  usleep(3000 * 1000);  // the program's first page is up
  ASSERT_TRUE(Tool({"mousemove", std::to_string(ax), std::to_string(y), "mousedown", "1"}));
  usleep(1000 * 1000);
  EXPECT_EQ(ReadText(clicks), "") << program.Output();
  ASSERT_TRUE(Tool({"mouseup", "1"}));
  EXPECT_TRUE(Poll([&] { return ReadText(clicks) == "a"; }, 20000)) << ReadText(clicks) << program.Output();
  EXPECT_TRUE(Poll([&] { return YellowNear(aLeft, y); }, 20000));
  EXPECT_FALSE(YellowNear(bLeft, y));

  // Tab: the next button in page order takes the focus
  ASSERT_TRUE(Tool({"key", "Tab"}));
  EXPECT_TRUE(Poll([&] { return YellowNear(bLeft, y) && !YellowNear(aLeft, y); }, 20000));

  // Space: held for a second (the display repeats it), the press on release, once
  ASSERT_TRUE(Tool({"keydown", "space"}));
  usleep(1000 * 1000);
  EXPECT_EQ(ReadText(clicks), "a");
  ASSERT_TRUE(Tool({"keyup", "space"}));
  EXPECT_TRUE(Poll([&] { return ReadText(clicks) == "ab"; }, 20000)) << ReadText(clicks);
  usleep(500 * 1000);
  EXPECT_EQ(ReadText(clicks), "ab");

  Shot();
  std::filesystem::copy_file(shot_, std::string(TAVREL_BUILD_DIR) + "/buttons-on-screen.png",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(program.Signal(SIGTERM));
  EXPECT_NE(program.Wait(60000), -1);
}

TEST_F(ButtonsOnScreen, PageKeysOnAFocusedButtonOpenThePagesTargets) {
  if (const std::string missing = TXvfbSession::MissingTools(); !missing.empty())
    GTEST_SKIP() << "scripts/deps.sh installs " << missing;
  TXvfbSession xvfb;
  ASSERT_TRUE(xvfb.Running()) << "no free display for Xvfb";
  display_ = xvfb.Display();
  shot_ = reg.Dir() + "/page-keys.png";

  // start.lnx holds a button; its PgDn opens next.lnx (its background picture blue where the
  // start page is plain), whose Home and the start page's open home.lnx (its button further left)
  const std::string clicks = reg.Dir() + "/clicks";
  const std::string press = reg.Dir() + "/press";
  std::ofstream(press) << "#!/bin/sh\nprintf x >> '" << clicks << "'\n";
  chmod(press.c_str(), 0755);
  auto button = [&](int left) {
    auto* b = new QORWExecButton;
    b->SetRect(TRect(left, 300, left + 300, 450));
    b->SetCommand(press.c_str());
    b->SetFaceStyle(FaceNone);
    b->SetFocusStyle(FocusYellowBox);
    return b;
  };
  const std::string lnx = DataDir() + "LNX/";
  WriteTestPage(lnx + "start.lnx", [&](LNXDocument& page) {
    page.GetPageLink().SetPgDn("next.lnx");
    page.GetPageLink().SetHome("home.lnx");
    page.GetPageLink().SetTitle("Start page");
    page.AddControl(button(700));
  });
  WriteTestPage(lnx + "next.lnx", [&](LNXDocument& page) {
    page.GetPageLink().SetHome("home.lnx");
    page.GetPageLink().SetTitle("Next page");
    page.AddControl(button(700));
  });
  WriteTestPage(lnx + "home.lnx", [&](LNXDocument& page) {
    page.GetPageLink().SetTitle("Home page");
    page.AddControl(button(200));
  });
  const std::vector<uint8_t> picture = ShapesPicture(TEST_FIXTURES);
  ASSERT_FALSE(picture.empty()) << TEST_FIXTURES;
  WriteFileBytes(lnx + "NEXT.wmf", picture);

  TProgramRun program({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data",
                       "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"},
                      {lnx + "start.lnx"});
  auto shown = [&](const char* title) { return Tool({"search", "--onlyvisible", "--name", title}); };
  // shapes.emf (320 x 240) fills the page window: blue around a quarter of each side
  auto blue = [&] { return xvfb.Pixel(shot_, 320, 45 + (1024 - 85) / 4) == "srgb(32,96,192)"; };
  const int x = ScreenX(850), y = ScreenY(375);
  ASSERT_TRUE(Poll([&] { return shown("Start page"); }, 60000)) << program.Output();
  usleep(3000 * 1000);  // the program's first page is up

  // the click gives the button the focus (and presses it)
  ASSERT_TRUE(xvfb.Click(x, y));
  EXPECT_TRUE(Poll([&] { return ReadText(clicks) == "x"; }, 20000)) << program.Output();
  EXPECT_TRUE(Poll([&] { return YellowNear(ScreenX(702), y); }, 20000));
  EXPECT_FALSE(blue());
  std::filesystem::copy_file(shot_, std::string(TAVREL_BUILD_DIR) + "/page-keys-start.png",
                             std::filesystem::copy_options::overwrite_existing);

  // Page Down on the focused button: the page's PgDn target replaces it
  ASSERT_TRUE(xvfb.Key("Next"));
  EXPECT_TRUE(Poll([&] { return shown("Next page"); }, 30000)) << program.Output();
  EXPECT_TRUE(Poll(blue, 30000));
  std::filesystem::copy_file(shot_, std::string(TAVREL_BUILD_DIR) + "/page-keys-next.png",
                             std::filesystem::copy_options::overwrite_existing);

  // Home on that page's button: its Home target
  ASSERT_TRUE(Poll([&] { return YellowNear(ScreenX(702), y); }, 20000));
  ASSERT_TRUE(xvfb.Key("Home"));
  EXPECT_TRUE(Poll([&] { return shown("Home page"); }, 30000)) << program.Output();
  EXPECT_TRUE(Poll([&] { return !blue(); }, 30000));
  EXPECT_TRUE(Poll([&] { return YellowNear(ScreenX(202), y); }, 20000));  // its own button has the focus
  EXPECT_FALSE(shown("Next page"));
  EXPECT_EQ(ReadText(clicks), "x");  // the keys pressed no button
  std::filesystem::copy_file(shot_, std::string(TAVREL_BUILD_DIR) + "/page-keys-home.png",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(program.Signal(SIGTERM));
  EXPECT_NE(program.Wait(60000), -1);
}

}  // namespace
