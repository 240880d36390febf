// Contexts on a window's back buffer: several at once with their own state, a client context
// opened inside a paint, a resize between two contexts, a window gone under a live context.
#include <gtest/gtest.h>

#include "platform/gdi/DC.h"
#include "support/WindowTestSupport.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// Paints a red box with the page mapping and, from inside the paint, a blue box through a client
// context in plain pixels (as the runtime view and the edit view do).
class TPaintingWindow : public TWindow {
 public:
  using TWindow::TWindow;
  void Paint(TDC& dc, bool, TRect&) override {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(TSize(1268, 1014));
    dc.SetViewportExt(TSize(GetClientRect().Width(), GetClientRect().Height()));
    TBrush red(kRed);
    dc.FillRect(TRect(0, 0, 634, 507), red);  // the top-left quarter
    {
      TClientDC client(HWindow);
      clientValid = client.IsValid();
      TBrush blue(kBlue);
      client.FillRect(TRect(0, 0, 10, 10), blue);  // MM_TEXT: its own state
      clientMode = client.GetMapMode();
    }
    paintModeAfter = dc.GetMapMode();
    dc.FillRect(TRect(634, 507, 1268, 1014), red);  // still mapped after the client context
    ++paints;
  }
  int paints = 0;
  bool clientValid = false;
  int clientMode = 0, paintModeAfter = 0;
};

// Fills all it is asked to paint in one colour.
class TFillWindow : public TWindow {
 public:
  using TWindow::TWindow;
  void Paint(TDC& dc, bool, TRect&) override {
    TBrush brush(color);
    dc.FillRect(GetClientRect(), brush);
    clipBox = dc.GetClipBox();
    ++paints;
  }
  COLORREF color = RGB(255, 255, 255);
  TRect clipBox;
  int paints = 0;
};

using WindowDCTest = WindowFixture;

TEST_F(WindowDCTest, APaintDrawsOnlyThePartBeingPainted) {
  auto* w = Child<TFillWindow>(60, 40);
  w->Invalidate(true);
  w->UpdateWindow();
  ASSERT_TRUE(PumpMessages([&] { return w->paints > 0; }, 5000));
  int before = w->paints;
  w->color = kRed;
  w->InvalidateRect(TRect(10, 10, 20, 20), false);
  w->UpdateWindow();
  ASSERT_TRUE(PumpMessages([&] { return w->paints > before; }, 5000));
  EXPECT_EQ(w->clipBox, TRect(10, 10, 20, 20));
  EXPECT_EQ(w->GetBufferPixel(15, 15), kRed);
  EXPECT_EQ(w->GetBufferPixel(5, 5), kWhite);
  EXPECT_EQ(w->GetBufferPixel(20, 20), kWhite);
}

TEST_F(WindowDCTest, AClientContextOpenedInsideAPaintDrawsAndBothShow) {
  auto* w = Child<TPaintingWindow>(200, 150);
  w->Invalidate(true);
  w->UpdateWindow();
  ASSERT_TRUE(PumpMessages([&] { return w->paints > 0 && w->GetBufferPixel(5, 5) == kBlue; }, 5000));
  EXPECT_TRUE(w->clientValid);
  EXPECT_EQ(w->clientMode, MM_TEXT);
  EXPECT_EQ(w->paintModeAfter, MM_ANISOTROPIC);
  EXPECT_EQ(w->GetBufferPixel(50, 50), kRed);    // paint context, first box
  EXPECT_EQ(w->GetBufferPixel(150, 100), kRed);  // paint context after the client context
  EXPECT_EQ(w->GetBufferPixel(150, 20), kWhite);
  EXPECT_EQ(w->GetBufferPixel(9, 9), kBlue);
  EXPECT_EQ(w->GetBufferPixel(10, 10), kRed);
}

TEST_F(WindowDCTest, SeveralContextsAliveAtOnceKeepTheirOwnState) {
  auto* w = Child(100, 80);
  TClientDC a(w->GetHandle()), b(w->GetHandle()), c(w->GetHandle());
  ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid());
  a.SetMapMode(MM_ANISOTROPIC);
  a.SetWindowExt(TSize(10, 10));
  a.SetViewportExt(TSize(100, 80));
  TBrush red(kRed), blue(kBlue);
  a.SelectObject(red);
  b.SelectObject(blue);
  a.SelectStockObject(NULL_PEN);
  b.SelectStockObject(NULL_PEN);
  a.Rectangle(0, 0, 6, 6);  // 60 x 48 pixels, to 59, 47 without a pen
  b.Rectangle(70, 60, 91, 71);
  c.InvertRect(TRect(0, 70, 10, 80));
  EXPECT_EQ(w->GetBufferPixel(58, 46), kRed);
  EXPECT_EQ(w->GetBufferPixel(59, 47), kWhite);
  EXPECT_EQ(w->GetBufferPixel(70, 60), kBlue);
  EXPECT_EQ(w->GetBufferPixel(5, 75), RGB(0, 0, 0));
  EXPECT_EQ(b.GetMapMode(), MM_TEXT);
  EXPECT_EQ(c.GetCurrentObject(OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_NE(a.GetHDC(), b.GetHDC());
}

TEST_F(WindowDCTest, TheBufferIsNotReplacedUnderALiveContext) {
  auto* w = Child(100, 80);
  {
    TClientDC a(w->GetHandle());
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a.GetDeviceCaps(HORZRES), 100);
    w->MoveWindow(0, 0, 160, 120);
    PumpPendingMessages();
    TClientDC b(w->GetHandle());  // opened after the resize, while a lives
    EXPECT_EQ(b.GetDeviceCaps(HORZRES), 100);
    TBrush red(kRed);
    a.FillRect(TRect(0, 0, 10, 10), red);
    b.FillRect(TRect(90, 70, 100, 80), red);
    EXPECT_EQ(w->GetBufferPixel(99, 79), kRed);
  }
  // Once both have ended the buffer follows the window, keeping what was drawn.
  ASSERT_TRUE(PumpMessages([&] { return w->GetBufferPixel(159, 119) != 0xFFFFFFFFu; }, 5000));
  EXPECT_EQ(w->GetBufferPixel(5, 5), kRed);
  TClientDC c(w->GetHandle());
  EXPECT_EQ(c.GetDeviceCaps(HORZRES), 160);
}

TEST_F(WindowDCTest, AWindowDestroyedUnderALiveContextMakesItsCallsFail) {
  auto* w = Child(50, 50);
  HWND h = w->GetHandle();
  TClientDC dc(h);
  TDC attached(dc.GetHDC());  // as an owner-draw record hands it on
  ASSERT_TRUE(dc.IsValid());
  ASSERT_TRUE(attached.IsValid());
  EXPECT_TRUE(attached.SetBkColor(kRed) == kWhite && dc.GetBkColor() == kRed);  // one shared state
  delete w;
  EXPECT_FALSE(dc.IsValid());
  EXPECT_FALSE(dc.Rectangle(0, 0, 10, 10));
  EXPECT_FALSE(attached.TextOut(0, 0, "gone"));
  EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
  TClientDC none(h);
  EXPECT_FALSE(none.IsValid());
}

}  // namespace
