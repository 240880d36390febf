/*
 * Drives a layout window through size messages and direct calls, and compares the places it gives
 * its children with edges worked out by hand. A typical test makes children, ties them with layout
 * metrics, sends a client size and reads the result from Attr. Edges are inclusive, so a client
 * width of 1000 has its right edge at 999, while the compared rectangles end one further. A
 * changed size lays out by itself; new constraints at the same size are followed by an explicit
 * Layout(). Later tests cover constraints that fail, children that disappear, and borders.
 */
#include "pages/QORLayoutWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/frame/FrameWindow.h"
#include "platform/gdi/Font.h"
#include "platform/window/Application.h"
#include "platform/window/WindowException.h"
#include "platform/window/WindowFont.h"
#include "support/TempRegistry.h"

namespace {

// X left, Y top, Width right, Height bottom at percentages of the parent's right and bottom, as
// the window controls of a page attach themselves.
QORLayoutMetrics Percents(float x, float y, float right, float bottom) {
  QORLayoutMetrics m;
  // The null window stands for the parent. The Width and Height slots carry the right and bottom
  // edges here, so the size follows from the two edges on each axis.
  m.X.PercentOf(lmLeft, nullptr, lmRight, x);
  m.Y.PercentOf(lmTop, nullptr, lmBottom, y);
  m.Width.PercentOf(lmRight, nullptr, lmRight, right);
  m.Height.PercentOf(lmBottom, nullptr, lmBottom, bottom);
  return m;
}

// The rectangle a child was given (left, top, right + 1, bottom + 1).
TRect Placed(const TWindow& w) {
  return TRect(w.Attr.X, w.Attr.Y, w.Attr.X + w.Attr.W, w.Attr.Y + w.Attr.H);
}

// Deletes a window (perhaps itself) when it is first resized.
class TClosingWindow : public TWindow {
 public:
  using TWindow::TWindow;
  TWindow* victim = nullptr;
  // Static, because the count has to outlive a window that deletes itself. A test sets it to 0
  // before it starts.
  static inline int closed = 0;
  void EvSize(UINT, const TSize&) {
    // The pointer goes into a local and the member is cleared before the delete. When the victim
    // is this window, the member no longer exists afterwards; when it is another one, a later
    // resize finds null and deletes nothing.
    TWindow* v = victim;
    victim = nullptr;
    if (v) ++closed;
    delete v;  // nothing of this object is touched after it
  }
  DECLARE_RESPONSE_TABLE(TClosingWindow);
};
DEFINE_RESPONSE_TABLE1(TClosingWindow, TWindow)
EV_WM_SIZE, END_RESPONSE_TABLE;

class QORLayoutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = new TWindow(nullptr, "Host");
    app_.SetMainWindow(host_);
    layout_ = new QORLayoutWindow(host_, "Page");
    ASSERT_TRUE(host_->Create());
    host_->Show(SW_SHOW);
  }
  TWindow* Child() {
    auto* c = new TWindow(layout_);
    c->Create();
    return c;
  }
  // What the layout solves for one child at a client size, through the size message.
  void Resize(int w, int h) {
    // The size travels in the message alone, as two 16-bit words; nothing here resizes the window
    // itself.
    layout_->SendMessage(WM_SIZE, SIZE_RESTORED, LPARAM(MAKELONG(WORD(w), WORD(h))));
  }
  std::string LayoutError() {
    // An empty result means that the layout went through. A failure has to be a TXWindow that
    // names the layout window, not the child with the faulty constraint.
    try {
      layout_->Layout();
    } catch (const TXWindow& x) {
      EXPECT_EQ(x.GetWindow(), layout_);
      return x.why();
    }
    return "";
  }

  // Declared before app_, so it is built before the application and destroyed after it.
  TempRegistry registry_;
  TApplication app_{"layout"};
  TWindow* host_ = nullptr;
  QORLayoutWindow* layout_ = nullptr;
};

TEST_F(QORLayoutWindowTest, PercentagesOfTheClientArea) {
  TWindow* half = Child();
  TWindow* fill = Child();
  TWindow* eighth = Child();
  layout_->SetChildLayoutMetrics(*half, Percents(50, 50, 100, 100));
  layout_->SetChildLayoutMetrics(*fill, Percents(0, 0, 100, 100));
  layout_->SetChildLayoutMetrics(*eighth, Percents(12.5f, 12.5f, 87.5f, 87.5f));
  Resize(1000, 500);
  EXPECT_EQ(layout_->GetLayoutSize(), TSize(1000, 500));
  // The top is found the same way: 0.5 x 499 = 249.5, cut to 249. The right and bottom edges 999
  // and 499 appear one higher.
  EXPECT_EQ(Placed(*half), TRect(499, 249, 1000, 500));     // 0.5 x 999 = 499
  EXPECT_EQ(Placed(*fill), TRect(0, 0, 1000, 500));         // right = 999, bottom = 499
  EXPECT_EQ(half->GetClientRect(), TRect(0, 0, 501, 251));  // the windows were moved too

  Resize(1001, 801);  // 12.5 % is exactly 0.125: 125 of 1000 and 100 of 800
  // 87.5 % gives the inclusive edges 875 and 700, again one higher in the rectangle.
  EXPECT_EQ(Placed(*eighth), TRect(125, 100, 876, 701));
}

TEST_F(QORLayoutWindowTest, PercentagesKeepSixteenBitsOfFractionAndTheBuildProduct) {
  // The percentage becomes a 16.16 number and is divided by 100. For 33.33333 that is 0x5555, cut
  // to 0x5500 or 21760, and 21760 x 999 / 65536 = 331.7, so 331; the full fraction would give 332.
  // For 7886 the product is 5168128 x 999, which needs more than 32 bits.
  struct Case {
    float percent;
    int32_t left;  // of a right edge at 999
  } cases[] = {
      {50, 499},        {12.5f, 124},
      {33.33333f, 331},  // 0x5555 / 100 loses its low 8 bits in the 16.16 product
      {0.0001f, 0},      // below one 16-bit fraction step: nothing
      {7886, 78780},     // a control far off the canvas: wider than 32 bits, not wrapped
      {-50, -500},       // floor of the integer part, then divided
  };
  TWindow* c = Child();
  for (const Case& t : cases) {
    layout_->SetChildLayoutMetrics(*c, Percents(t.percent, 0, 100, 100));
    Resize(1000, 500);
    // The size is the same in each case, and a repeated size message does not lay out again, so
    // the new constraints are applied by this call.
    layout_->Layout();
    EXPECT_EQ(Placed(*c).left, t.left) << t.percent;
  }
}

TEST_F(QORLayoutWindowTest, PercentagesOutOfRangeAreClamped) {
  TWindow* c = Child();
  // Uses the size of the last message, so Resize has to come before the first call.
  auto leftAt = [&](float percent) {
    layout_->SetChildLayoutMetrics(*c, Percents(percent, 0, 100, 100));
    layout_->Layout();
    return Placed(*c).left;
  };
  Resize(1000, 500);
  const int32_t top = leftAt(32767.99998f), bottom = leftAt(-32768);
  // The range is that of a signed 16.16 number, about 32768 percent either way. 327.68 x 999 is
  // some 327352 pixels, hence the bound of 300000.
  EXPECT_GT(top, 300000);
  EXPECT_LT(bottom, -300000);
  EXPECT_EQ(leftAt(32768), top);
  EXPECT_EQ(leftAt(1e9f), top);
  EXPECT_EQ(leftAt(std::numeric_limits<float>::infinity()), top);
  EXPECT_EQ(leftAt(-1e9f), bottom);
  // NaN compares as neither too large nor too small, so limits alone do not settle it; it counts
  // as 0 percent.
  EXPECT_EQ(leftAt(std::nanf("")), 0);
}

TEST_F(QORLayoutWindowTest, EachRelationship) {
  TWindow* a = Child();
  TWindow* b = Child();
  TWindow* c = Child();
  TWindow* d = Child();
  QORLayoutMetrics ma;
  // Sizes count both edges: left 10 and width 100 put the right edge at 10 + 100 - 1 = 109. For
  // the same reason right-of, left-of, above and below step one pixel further than their margin,
  // so that the two edges do not coincide.
  ma.X.Absolute(lmLeft, 10);
  ma.Y.Absolute(lmTop, 20);
  ma.Width.Absolute(lmWidth, 100);
  ma.Height.Absolute(lmHeight, 50);  // (10, 20) - (109, 69)
  QORLayoutMetrics mb;
  mb.X.Set(lmLeft, lmRightOf, a, lmRight, 5);        // 109 + 5 + 1
  mb.Y.Set(lmTop, lmSameAs, a, lmTop, 3);            // 20 + 3
  mb.Width.Set(lmWidth, lmSameAs, a, lmWidth);       // 100 wide
  mb.Height.Set(lmBottom, lmAbove, a, lmBottom, 2);  // 69 - 2 - 1
  QORLayoutMetrics mc;
  mc.X.Set(lmRight, lmLeftOf, a, lmLeft, 4);              // 10 - 4 - 1 = 5
  mc.Width.Absolute(lmWidth, 5);                          // the right edge is set: left = 5 - 5 + 1
  mc.Y.Set(lmTop, lmBelow, a, lmBottom, 0);               // 70
  mc.Height.Set(lmHeight, lmPercentOf, a, lmHeight, 50);  // 25 high
  QORLayoutMetrics md;
  // The centre is 499.5, so a width of 100 reaches from 450 to 549.
  md.X.Set(lmCenter, lmSameAs, nullptr, lmCenter);  // centred in 0..999
  md.Width.Absolute(lmWidth, 100);
  // With the bottom at 69, the top follows from the centre: 2 x 44.5 - 69 = 20.
  md.Y.Set(lmCenter, lmSameAs, a, lmCenter);  // centred on a: 44.5, between its top and bottom
  md.Height.Set(lmBottom, lmSameAs, a, lmBottom);
  layout_->SetChildLayoutMetrics(*a, ma);
  layout_->SetChildLayoutMetrics(*b, mb);
  layout_->SetChildLayoutMetrics(*c, mc);
  layout_->SetChildLayoutMetrics(*d, md);
  Resize(1000, 500);
  EXPECT_EQ(Placed(*a), TRect(10, 20, 110, 70));
  EXPECT_EQ(Placed(*b), TRect(115, 23, 215, 67));
  EXPECT_EQ(Placed(*c), TRect(1, 70, 6, 95));
  EXPECT_EQ(Placed(*d), TRect(450, 20, 550, 70));
}

TEST_F(QORLayoutWindowTest, AsIsKeepsWhereTheChildIsAndLayoutUnitsFollowTheFont) {
  TWindow* stay = Child();
  stay->MoveWindow(30, 40, 50, 60);
  TWindow* units = Child();
  layout_->SetChildLayoutMetrics(*stay, QORLayoutMetrics());  // every constraint as-is
  QORLayoutMetrics m;
  m.X.Absolute(lmLeft, 3, lmLayoutUnits);
  m.Y.Absolute(lmTop, 16, lmLayoutUnits);
  m.Width.Absolute(lmWidth, 8, lmLayoutUnits);
  // The margin is added to the parent's height of 300, so a negative one makes the child shorter
  // than the parent.
  m.Height.Set(lmHeight, lmSameAs, nullptr, lmHeight, -12, lmLayoutUnits);
  layout_->SetChildLayoutMetrics(*units, m);
  Resize(400, 300);
  EXPECT_EQ(Placed(*stay), TRect(30, 40, 80, 100));
  const int32_t fh = GetWindowFontHeight(*layout_);
  ASSERT_GT(fh, 0);
  // A unit is an eighth of the font height, and the 4 rounds positive values to the nearest pixel.
  // With a font height of 16, 3 units give 52 / 8 = 6, while -12 units give -188 / 8 = -23,
  // because integer division cuts towards zero.
  const int32_t x = (3 * fh + 4) / 8, y = (16 * fh + 4) / 8, w = (8 * fh + 4) / 8,
                h = 300 + (-12 * fh + 4) / 8;
  EXPECT_EQ(Placed(*units), TRect(x, y, x + w, y + h));
}

TEST_F(QORLayoutWindowTest, LayoutUnitsAreMeasuredByTheWindowsFont) {
  TWindow* c = Child();
  QORLayoutMetrics m = Percents(0, 0, 100, 100);
  m.X.Absolute(lmLeft, 40, lmLayoutUnits);
  layout_->SetChildLayoutMetrics(*c, m);
  TFont big("Arial", -40), small("Arial", -10);
  layout_->SetWindowFont(big, false);
  const int32_t bigHeight = GetWindowFontHeight(*layout_);
  layout_->SetWindowFont(small, false);
  const int32_t smallHeight = GetWindowFontHeight(*layout_);
  // With equal heights the two layouts could not be told apart, so the test is skipped instead of
  // passing without proving anything.
  if (bigHeight == smallHeight) GTEST_SKIP() << "the device context does not measure text yet";
  layout_->SetWindowFont(big, false);
  Resize(1000, 500);
  EXPECT_EQ(Placed(*c).left, (40 * bigHeight + 4) / 8);
  layout_->SetWindowFont(small, false);
  layout_->SetChildLayoutMetrics(*c, m);  // units are turned into pixels when the constraints are built
  layout_->Layout();
  EXPECT_EQ(Placed(*c).left, (40 * smallHeight + 4) / 8);
}

TEST_F(QORLayoutWindowTest, ErrorsNameTheWindow) {
  TWindow* a = Child();
  TWindow* b = Child();
  TWindow* loose = Child();  // a child without constraints
  // Sent while no child has constraints, so the errors below come out of Layout() within
  // LayoutError and not out of the message.
  Resize(100, 100);
  QORLayoutMetrics m = Percents(0, 0, 100, 100);
  m.X.Set(lmLeft, lmSameAs, loose, lmLeft);
  layout_->SetChildLayoutMetrics(*a, m);
  EXPECT_EQ(LayoutError(), "Invalid relative window specified in layout constraint in window Page");
  // A failed layout does not count as done: the next call meets the same constraint and throws
  // again.
  EXPECT_EQ(LayoutError(), "Invalid relative window specified in layout constraint in window Page");  // again

  QORLayoutMetrics ma = Percents(0, 0, 100, 100), mb = Percents(0, 0, 100, 100);
  // Each left edge waits for the other, so neither can be solved although both windows have full
  // constraints.
  ma.X.Set(lmLeft, lmSameAs, b, lmLeft);
  mb.X.Set(lmLeft, lmSameAs, a, lmLeft);
  layout_->SetChildLayoutMetrics(*a, ma);
  layout_->SetChildLayoutMetrics(*b, mb);
  EXPECT_EQ(LayoutError(), "Incomplete layout constraints specified in window Page");

  mb.X.Set(lmLeft, lmAbsolute, nullptr, lmLeft, 7);  // mended: both lay out
  layout_->SetChildLayoutMetrics(*b, mb);
  EXPECT_EQ(LayoutError(), "");
  // The constraint of a is unchanged and still follows b, so giving b a fixed edge is enough for
  // both.
  EXPECT_EQ(Placed(*a).left, 7);
  EXPECT_EQ(Placed(*b).left, 7);
}

TEST_F(QORLayoutWindowTest, SameSizeAndMinimiseDoNotLayOutAgain) {
  TWindow* c = Child();
  layout_->SetChildLayoutMetrics(*c, Percents(0, 0, 100, 100));
  Resize(200, 100);
  EXPECT_EQ(Placed(*c), TRect(0, 0, 200, 100));
  // Moved by hand, so that an unwanted second layout would show by putting the child back.
  c->MoveWindow(5, 5, 10, 10);
  Resize(200, 100);
  EXPECT_EQ(Placed(*c), TRect(5, 5, 15, 15));
  // Minimising reports a size of 0 x 0, which must neither lay out the children nor replace the
  // remembered size.
  layout_->SendMessage(WM_SIZE, SIZE_MINIMIZED, LPARAM(MAKELONG(0, 0)));
  EXPECT_EQ(Placed(*c), TRect(5, 5, 15, 15));
  EXPECT_EQ(layout_->GetLayoutSize(), TSize(200, 100));
  Resize(300, 100);
  EXPECT_EQ(Placed(*c), TRect(0, 0, 300, 100));
}

TEST_F(QORLayoutWindowTest, ChildrenWithoutWindowsGetTheirCreationPlace) {
  // The window is not created yet, so the layout can only store the place in Attr. Create() then
  // opens it there, 51 - 9 = 42 wide and high.
  auto* later = new TWindow(layout_);
  layout_->SetChildLayoutMetrics(*later, Percents(10, 10, 50, 50));
  Resize(101, 101);
  EXPECT_FALSE(later->IsCreated());
  // 10 % is 0x1999 in 16.16, 0x1900 after the build product: 9 of 100
  EXPECT_EQ(Placed(*later), TRect(9, 9, 51, 51));
  ASSERT_TRUE(later->Create());
  EXPECT_EQ(later->GetClientRect(), TRect(0, 0, 42, 42));

  auto* stranger = new TWindow(host_);  // not a child of the layout: never laid out
  layout_->SetChildLayoutMetrics(*stranger, Percents(0, 0, 100, 100));
  QORLayoutMetrics m;
  EXPECT_FALSE(layout_->GetChildLayoutMetrics(*stranger, m));
}

TEST_F(QORLayoutWindowTest, ADeletedChildLeavesNoEntryAndItsDependantsArePointedOn) {
  TWindow* anchor = Child();
  TWindow* gone = Child();
  TWindow* dependant = Child();
  QORLayoutMetrics ma;
  ma.X.Absolute(lmLeft, 10);
  ma.Y.Absolute(lmTop, 10);
  ma.Width.Absolute(lmWidth, 20);
  ma.Height.Absolute(lmHeight, 20);  // (10, 10) - (29, 29)
  QORLayoutMetrics mg;
  mg.X.Set(lmLeft, lmRightOf, anchor, lmRight, 0);  // 30
  mg.Y.Set(lmTop, lmBelow, anchor, lmBottom, 0);    // 30
  mg.Width.Absolute(lmWidth, 40);
  mg.Height.Absolute(lmHeight, 40);
  QORLayoutMetrics md;
  md.X.Set(lmLeft, lmRightOf, gone, lmRight, 0);
  md.Y.Set(lmTop, lmSameAs, gone, lmTop, 0);
  md.Width.Set(lmWidth, lmSameAs, gone, lmWidth);
  md.Height.Set(lmHeight, lmSameAs, gone, lmHeight);
  layout_->SetChildLayoutMetrics(*anchor, ma);
  layout_->SetChildLayoutMetrics(*gone, mg);
  layout_->SetChildLayoutMetrics(*dependant, md);
  // A size other than 40 x 40, so that the resize has to take the size over from gone to pass.
  dependant->MoveWindow(0, 0, 33, 44);
  Resize(500, 500);
  EXPECT_EQ(Placed(*dependant), TRect(70, 30, 110, 70));

  // Deleting gone hands its dependant to the window that gone itself was placed by. The relations
  // of X and Y stay and now apply to anchor, while width and height fall back to as-is, so the
  // dependant does not shrink to anchor's 20 x 20.
  delete gone;
  QORLayoutMetrics now;
  ASSERT_TRUE(layout_->GetChildLayoutMetrics(*dependant, now));
  EXPECT_EQ(now.X.RelWin, anchor);
  EXPECT_EQ(now.Y.RelWin, anchor);
  EXPECT_EQ(now.Width.RelWin, anchor);  // its size came from its X and Y
  EXPECT_EQ(now.Height.RelWin, anchor);
  EXPECT_EQ(now.Width.Relationship, lmAsIs);  // tied to the gone child's size
  EXPECT_EQ(now.Height.Relationship, lmAsIs);
  EXPECT_EQ(now.X.Relationship, lmRightOf);
  layout_->Layout();  // never reaches the freed window
  // Right of anchor is 29 + 1 = 30, the top is anchor's 10, and the size stays at the 40 x 40 of
  // the last layout.
  EXPECT_EQ(Placed(*dependant), TRect(30, 10, 70, 50));

  // a child that moves to another parent leaves the layout too
  dependant->SetParent(host_);
  EXPECT_FALSE(layout_->GetChildLayoutMetrics(*dependant, now));
  EXPECT_FALSE(layout_->RemoveChildLayoutMetrics(*dependant));
  // The result tells whether there was an entry to remove, so the second call gives false.
  EXPECT_TRUE(layout_->RemoveChildLayoutMetrics(*anchor));
  EXPECT_FALSE(layout_->RemoveChildLayoutMetrics(*anchor));
}

TEST_F(QORLayoutWindowTest, ChildrenClosedBySizeHandlersAreNotMoved) {
  TClosingWindow::closed = 0;
  TWindow* victim = Child();
  auto* closer = new TClosingWindow(layout_);
  auto* self = new TClosingWindow(layout_);
  ASSERT_TRUE(closer->Create());
  ASSERT_TRUE(self->Create());
  closer->victim = victim;
  self->victim = self;  // closes itself while the layout moves it
  TWindow* last = Child();
  layout_->SetChildLayoutMetrics(*victim, Percents(50, 50, 100, 100));
  layout_->SetChildLayoutMetrics(*closer, Percents(0, 0, 50, 50));  // moved before the victim
  layout_->SetChildLayoutMetrics(*self, Percents(0, 50, 50, 100));
  layout_->SetChildLayoutMetrics(*last, Percents(10, 10, 20, 20));
  // The size handlers run inside this call and delete windows while the layout is still placing
  // children. A child may therefore be gone by the time its turn comes, and the moved window
  // itself may not survive its own move.
  Resize(400, 200);
  EXPECT_EQ(TClosingWindow::closed, 2);
  // 10 % is cut to 0x1900 / 65536, which gives 38 of 399 and 19 of 199. 20 % is cut to 0x3300 /
  // 65536, which gives 79 and 39, one higher here.
  EXPECT_EQ(Placed(*last), TRect(38, 19, 80, 40));
  // Only closer and last are left.
  EXPECT_EQ(layout_->GetChildren().size(), 2u);
  Resize(800, 400);  // and the layout goes on without them
  EXPECT_EQ(Placed(*closer), TRect(0, 0, 400, 200));
}

TEST_F(QORLayoutWindowTest, ATopLevelOrBorderedLayoutCountsItsBorder) {
  TWindow* c = Child();
  layout_->SetChildLayoutMetrics(*c, Percents(0, 0, 100, 100));
  layout_->ModifyStyle(0, WS_BORDER);
  Resize(100, 50);
  EXPECT_EQ(Placed(*c), TRect(0, 0, 101, 51));  // right and bottom grow by the border
  QORLayoutMetrics m = Percents(0, 0, 100, 100);
  // Zero percent of the right edge is 0 with or without a border. Tying left and top to the
  // parent's own left and top makes the border show, as -1.
  m.X.Set(lmLeft, lmSameAs, nullptr, lmLeft);
  m.Y.Set(lmTop, lmSameAs, nullptr, lmTop);
  layout_->SetChildLayoutMetrics(*c, m);
  layout_->Layout();
  EXPECT_EQ(Placed(*c), TRect(-1, -1, 101, 51));
}

TEST_F(QORLayoutWindowTest, AViewThatBecomesAFrameClientCarriesNoBorder) {
  auto* view = new QORLayoutWindow(nullptr, "View");
  EXPECT_TRUE(view->GetStyle() & WS_BORDER);  // a window without a parent is a bordered top level
  auto* frame = new TFrameWindow(host_, "Frame", view);
  EXPECT_EQ(view->GetParent(), frame);
  EXPECT_TRUE(view->GetStyle() & WS_CHILD);
  EXPECT_FALSE(view->GetStyle() & (WS_BORDER | WS_CAPTION | WS_THICKFRAME | WS_POPUP));
  auto* c = new TWindow(view);
  QORLayoutMetrics m = Percents(0, 0, 100, 100);
  m.X.Set(lmLeft, lmSameAs, nullptr, lmLeft);
  view->SetChildLayoutMetrics(*c, m);
  // The test creates neither the frame nor the view, so the size goes straight to WindowProc. A
  // left edge of 0 instead of -1 then shows that no border is counted.
  view->WindowProc(WM_SIZE, SIZE_RESTORED, LPARAM(MAKELONG(300, 200)));
  EXPECT_EQ(Placed(*c), TRect(0, 0, 300, 200));
}

TEST_F(QORLayoutWindowTest, NoChildrenNothingHappens) {
  // A child without constraints stays where it was put, even when a layout is asked for.
  TWindow* loose = Child();
  loose->MoveWindow(1, 2, 3, 4);
  Resize(100, 100);
  layout_->Layout();
  EXPECT_EQ(Placed(*loose), TRect(1, 2, 4, 6));
}

}  // namespace
