/*
 * Moves a splash window through its percentages and checks its pixels and the moment it may close.
 * In the first test it closes by itself while messages are pumped, in the second on a click.
 */
#include "platform/frame/SplashWindow.h"

#include <gtest/gtest.h>

#include "platform/services/Resources.h"
#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

const TDrawStep kSteps[] = {{TDrawOp::Fill, {0, 0, 120, 100}, RGB(0, 128, 0), CLR_NONE, 1, 0, nullptr, {}}};
const TDrawingRes kGreen{120, 100, kSteps};
constexpr int kBitmap = 7212;

TEST(SplashWindow, DrawsBitmapAndGaugeAndClosesOnlyAfter94Percent) {
  TempRegistry reg;
  TApplication app("Splash");
  AddBitmapResource(kBitmap, kGreen);
  TSplashWindow splash(kBitmap, 120, 100, TSplashWindow::MakeGauge | TSplashWindow::MakeStatic, 20);
  ASSERT_TRUE(splash.Create());
  EXPECT_TRUE(splash.IsWindowVisible());
  splash.SetText("Loading");
  splash.SetPercentDone(50);
  EXPECT_EQ(splash.GetBufferPixel(5, 5), RGB(0, 128, 0));
  // gauge band 8..112 at y 78..92: the left half filled, the right half not
  EXPECT_EQ(splash.GetBufferPixel(20, 85), RGB(0, 0, 128));
  // At 50 percent the 104-pixel band is filled up to about x 60, short of this pixel; at 95
  // percent it reaches about 106 and covers it.
  EXPECT_EQ(splash.GetBufferPixel(100, 85), RGB(255, 255, 255));
  splash.SetPercentDone(94);
  PumpMessages(nullptr, 80);  // several ticks
  EXPECT_TRUE(splash.IsCreated());
  splash.SetPercentDone(95);
  EXPECT_EQ(splash.GetBufferPixel(100, 85), RGB(0, 0, 128));
  ASSERT_TRUE(PumpMessages([&] { return !splash.IsCreated(); }, 5000));
}

TEST(SplashWindow, AClickClosesItOnceDone) {
  TempRegistry reg;
  TApplication app("Splash");
  TSplashWindow splash(kBitmap, 120, 100, TSplashWindow::MakeGauge, 0);
  ASSERT_TRUE(splash.Create());
  splash.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_TRUE(splash.IsCreated());
  splash.SetPercentDone(100);
  // SendMessage has the click handled before it returns, so the window is gone without any
  // pumping.
  splash.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_FALSE(splash.IsCreated());
}

}  // namespace
