// The real program on a real X display (Xvfb): a page given on the command line shows in a
// runtime view in its page window, filled with its background picture (named like the page,
// whatever the case of the name), read back from a screenshot of the display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "AppFixture.h"
#include "support/PageTestSupport.h"
#include "support/ProgramRun.h"
#include "support/XvfbSession.h"

namespace {

using PageOnScreen = AppFixture;

TEST_F(PageOnScreen, APageFromTheCommandLineShowsItsBackgroundPicture) {
  if (const std::string missing = TXvfbSession::MissingTools(); !missing.empty())
    GTEST_SKIP() << "scripts/deps.sh installs " << missing;
  TXvfbSession x;
  ASSERT_TRUE(x.Running()) << "no free display for Xvfb";
  const std::string display = x.Display();

  const std::string lnx = DataDir() + "LNX/";
  WriteTestPage(lnx + "plant.lnx");
  const std::vector<uint8_t> picture = ShapesPicture(TEST_FIXTURES);
  ASSERT_FALSE(picture.empty()) << TEST_FIXTURES;
  WriteFileBytes(lnx + "PLANT.wmf", picture);
  TProgramRun program({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data",
                       "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"},
                      {lnx + "plant.lnx"});
  // shapes.emf (320 x 240): a blue box around a quarter of each side, a purple one at (190, 165);
  // the page window fills the screen below the bars (about 45 pixels) and above the status bar
  const std::string shot = reg.Dir() + "/screen.png";
  const int top = 45, height = 1024 - 45 - 40;
  std::string seen;
  EXPECT_TRUE(Poll([&] { return (seen = x.Pixel(shot, 320, top + height / 4)) == "srgb(32,96,192)"; }, 60000))
      << seen << "\n"
      << program.Output();
  EXPECT_EQ(x.Pixel(shot, 1280 * 190 / 320, top + height * 165 / 240), "srgb(128,64,192)");
  std::filesystem::copy_file(shot, std::string(TAVREL_BUILD_DIR) + "/page-on-screen.png",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(program.Signal(SIGTERM));
  EXPECT_NE(program.Wait(60000), -1);
}

}  // namespace
