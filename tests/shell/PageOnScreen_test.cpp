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
#include "support/XDisplay.h"

namespace {

// The colour of a screen pixel as ImageMagick reads it from a screenshot of the display.
std::string PixelOf(const std::string& display, const std::string& shot, int x, int y) {
  {
    TProgramRun grab({"DISPLAY=" + display}, {"-window", "root", shot}, "/usr/bin/import");
    if (grab.Wait(30000) != 0) return "no screenshot";
  }
  TProgramRun read(
      {}, {shot, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"},
      "/usr/bin/convert");
  read.Wait(30000);
  return read.Output();
}

using PageOnScreen = AppFixture;

TEST_F(PageOnScreen, APageFromTheCommandLineShowsItsBackgroundPicture) {
  if (!PathExists("/usr/bin/Xvfb") || !PathExists("/usr/bin/import"))
    GTEST_SKIP() << "scripts/deps.sh installs Xvfb";
  TXDisplay xvfb(0);
  ASSERT_TRUE(xvfb.IsUp()) << xvfb.Output();
  const std::string display = xvfb.Name();

  const std::string lnx = DataDir() + "LNX/";
  WriteTestPage(lnx + "plant.lnx");
  std::string fixtures = TEST_FIXTURES;  // .../tests/shell/fixtures: the picture is the pages' one
  fixtures.replace(fixtures.rfind("/shell/"), 7, "/pages/");
  const std::vector<uint8_t> picture = ReadFileBytes(fixtures + "/shapes.emf");
  ASSERT_FALSE(picture.empty()) << fixtures;
  WriteFileBytes(lnx + "PLANT.wmf", picture);
  TProgramRun program({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data",
                       "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"},
                      {lnx + "plant.lnx"});
  // shapes.emf (320 x 240): a blue box around a quarter of each side, a purple one at (190, 165);
  // the page window fills the screen below the bars (about 45 pixels) and above the status bar
  const std::string shot = reg.Dir() + "/screen.png";
  const int top = 45, height = 1024 - 45 - 40;
  std::string seen;
  EXPECT_TRUE(PollUntil(
      [&] { return (seen = PixelOf(display, shot, 320, top + height / 4)) == "srgb(32,96,192)"; }, 60000))
      << seen << "\n"
      << program.Output();
  EXPECT_EQ(PixelOf(display, shot, 1280 * 190 / 320, top + height * 165 / 240), "srgb(128,64,192)");
  std::filesystem::copy_file(shot, std::string(TAVREL_BUILD_DIR) + "/page-on-screen.png",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(program.Signal(SIGTERM));
  EXPECT_NE(program.Wait(60000), -1);
}

}  // namespace
