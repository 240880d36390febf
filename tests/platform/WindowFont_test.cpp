/*
 * Checks that GetWindowFontHeight follows the font set on a window and falls back to the system
 * font, and that WM_SETFONT and WM_GETFONT work on the same font as SetWindowFont and
 * GetWindowFont.
 */
#include "platform/window/WindowFont.h"

#include <gtest/gtest.h>

#include "platform/gdi/MemoryDC.h"
#include "platform/window/Application.h"

namespace {

// Selects the font into a memory context to measure it; 0 means the context gave no text metrics.
int32_t MeasuredHeight(HFONT font) {
  TMemoryDC dc;
  dc.SelectObject(font);
  TEXTMETRIC tm;
  return dc.GetTextMetrics(tm) ? tm.tmHeight : 0;
}

TEST(WindowFontTest, TheWindowsFontOrTheSystemFontGivesTheHeight) {
  TApplication app("fonts");
  TWindow w(nullptr, "Fonts");
  EXPECT_EQ(w.GetWindowFont(), nullptr);
  TFont big("Arial", -32), small("Arial", -10);
  w.SetWindowFont(big, false);
  EXPECT_EQ(w.GetWindowFont(), big.GetHandle());
  const int32_t bigHeight = GetWindowFontHeight(w);
  w.SetWindowFont(nullptr, false);
  const int32_t systemHeight = GetWindowFontHeight(w);
  EXPECT_GT(systemHeight, 0);
  // The checks above hold without text metrics. Those below compare real heights, so they are
  // skipped when none can be had.
  if (!MeasuredHeight(big)) GTEST_SKIP() << "the device context does not measure text yet";
  EXPECT_EQ(bigHeight, MeasuredHeight(big));
  EXPECT_EQ(systemHeight, MeasuredHeight(HFONT(GetStockObject(SYSTEM_FONT))));
  w.SetWindowFont(small, false);
  EXPECT_LT(GetWindowFontHeight(w), bigHeight);
}

TEST(WindowFontTest, SetFontAndGetFontMessages) {
  TApplication app("fonts");
  auto* w = new TWindow(nullptr, "Fonts");
  app.SetMainWindow(w);
  ASSERT_TRUE(w->Create());
  TFont font("Arial", -20);
  EXPECT_EQ(w->SendMessage(WM_GETFONT), 0);
  w->SendMessage(WM_SETFONT, WPARAM(font.GetHandle()), TRUE);
  EXPECT_EQ(w->GetWindowFont(), font.GetHandle());
  EXPECT_EQ(HFONT(w->SendMessage(WM_GETFONT)), font.GetHandle());
  w->SendMessage(WM_SETFONT, 0, FALSE);
  EXPECT_EQ(w->GetWindowFont(), nullptr);
}

}  // namespace
