/*
 * Drives real page views through the application object. Each fixture test writes a page file,
 * opens it through the document manager, waits for the first paint, then sends messages or edits
 * the page while the view's refresh thread keeps drawing. That thread shares the document, the
 * controls and the draw buffer with the test, so counters and pixels are read under the
 * message-loop mutex. A view picks up its settings when it opens or when its page is reported as
 * changed, so a test stores them before that point. The last two tests check the drawing and path
 * helpers without a view.
 */
#include "pages/kvRTView.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "pages/PageCanvas.h"
#include "platform/base/CommandIds.h"
#include "platform/frame/MDIChild.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MemoryDC.h"
#include "shell/AppFixture.h"
#include "shell/QORDocManager.h"
#include "shell/QORSecurityManager.h"
#include "shell/tav32App.h"
#include "shell/tavrel32MDIClient.h"
#include "support/PageTestSupport.h"

namespace {

// A page-link button on a page (the window controls come later): it links to its page.
class LinkButton : public QORCtrl {
 public:
  explicit LinkButton(const char* page) : QORCtrl(PageLinkButton), page_(page) {}
  void ExportCSV(std::string& line) const override { line = "LB"; }
  // The pointer leads into page_, so it stays good only as long as the button lives.
  const char* GetLinkedPage() const override { return page_.c_str(); }

 private:
  std::string page_;
};

// Fills its rectangle (page units) on every forced redraw.
class FillControl : public QORCtrl {
 public:
  FillControl(const TRect& r, COLORREF color) : QORCtrl(ColorLink), color_(color) { SetRect(r); }
  void ExportCSV(std::string& line) const override { line = "FC"; }
  void Update(QORDrawContext& dc) override {
    // Unforced passes leave the pixels alone, so a box added to an open page shows up only after a
    // forced repaint.
    if (dc.Force) dc.DC->FillRect(GetRect(), TBrush(color_));
  }

 private:
  COLORREF color_;
};

// Raises from every unforced update (a pass that fails).
class ThrowingControl : public QORCtrl {
 public:
  ThrowingControl() : QORCtrl(ColorLink) {}
  void ExportCSV(std::string& line) const override { line = "TC"; }
  void Update(QORDrawContext& dc) override {
    // Counted before the throw, so a failed pass still leaves a trace. Forced passes count too,
    // but they return normally and let the paint finish.
    ++Passes;
    if (!dc.Force) throw std::runtime_error("pass failed");
  }
  int Passes = 0;
};

// A page coordinate in pixels as the page mapping rounds it: floor(v * pixels / units + 1/2).
int32_t ToPixel(int32_t v, int32_t pixels, int32_t units) {
  // Adding half a unit before dividing rounds to the nearest pixel: v = 3 on 5 pixels for 10 units
  // is 1.5, computed as (30 + 10) / 20 = 2. Integer division equals floor here only for values
  // that are not negative. The 64-bit products keep large coordinates from overflowing.
  return int32_t((2 * int64_t(v) * pixels + units) / (2 * int64_t(units)));
}

// Holds a started application for each test. Tests pump messages themselves, so a handler runs
// only while a test pumps, sends a message or calls into the program directly.
class RuntimeViewTest : public AppFixture {
 protected:
  // Reads what the refresh thread writes, under the lock its passes hold.
  template <class F>
  static auto Locked(F f) {
    // The result is built before the lock is released, and the auto return type makes it a copy,
    // so callers can use it without the lock. A pointer returned this way would still lead to
    // shared data.
    TMutex::Lock lock(GetMessageLoopMutex());
    return f();
  }
  void SetUp() override {
    AppFixture::SetUp();
    // Comes before any page is opened, because a TestControl written to a page file must come back
    // from it as a TestControl.
    RegisterTestControls();
    Args({"/C"});
    app = std::make_unique<tav32App>();
    app->InitInstance();
    lnx = DataDir() + "LNX/";
  }
  void TearDown() override {
    // The application goes first, and with it its views and their threads, while the base fixture
    // is still set up.
    app.reset();
    AppFixture::TearDown();
  }
  // Opens a page with one test control (or none) and waits for its first paint.
  kvRTView* Open(const std::string& name, bool withControl = true,
                 const std::function<void(LNXDocument&)>& fill = {}) {
    // The file is written anew on each call, and fill runs after the test control is added. The
    // control therefore stays at index 0, where ControlOf looks for it.
    WriteTestPage(lnx + name, [&](LNXDocument& page) {
      if (withControl) page.AddControl(new TestControl(10, 10, 100, 50));
      if (fill) fill(page);
    });
    LNXDocument* doc = app->GetDocManager()->OpenPage((lnx + name).c_str());
    if (!doc) return nullptr;
    auto* view = dynamic_cast<kvRTView*>(doc->GetViews().front());
    // The condition takes the lock at each check and gives it back in between, so the refresh
    // thread can go on. A timeout is recorded as a failure but the view is still returned.
    EXPECT_TRUE(PumpMessages([&] { return Locked([&] { return view->WasPaintedOnce(); }); }, 20000));
    return view;
  }
  static TestControl& ControlOf(kvRTView& view) {
    // Needs a page opened with its test control: the cast result is dereferenced unchecked.
    return *dynamic_cast<TestControl*>(view.GetLNXDocument().GetControl(0));
  }

  std::unique_ptr<tav32App> app;
  std::string lnx;
};

// The first view reads a stored integer, the second meets a string under the same name and falls
// back to kDefaultDisplayBGColor. The setting is changed between the two opens because each view
// looks it up for itself.
TEST_F(RuntimeViewTest, TheViewIsFilledWithDisplayBGColorAndAnUnreadableSettingGivesTheFirstStartColour) {
  ASSERT_TRUE(app->RegWriteInt("DisplayBGColor", "Defaults", 0x00336699));
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetBackgroundColor(), 0x00336699u);
  TRect r = view->GetClientRect();
  // Keeps the sample point below inside the client. Three pixels in from the lower right corner is
  // background, far from the test control near the top left.
  ASSERT_GT(r.Width(), 20);
  EXPECT_EQ(Locked([&] { return view->GetBufferPixel(r.Width() - 3, r.Height() - 3); }), 0x00336699u);
  ASSERT_TRUE(app->RegWriteString("DisplayBGColor", "Defaults", "blue"));  // wrong type: unreadable
  kvRTView* second = Open("b.lnx");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetBackgroundColor(), kDefaultDisplayBGColor);
}

TEST_F(RuntimeViewTest, ControlsLandOnThePixelsOfThePageMappingAtClientSizesThatDoNotDivide) {
  ASSERT_TRUE(app->RegWriteInt("DisplayBGColor", "Defaults", 0x00FFFFFF));
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  // One box of odd size inside the page, one touching the origin and one a few units wide near the
  // far corner, where an error in the scale adds up most.
  const TRect boxes[] = {{100, 200, 333, 517}, {0, 0, 7, 5}, {1261, 1009, 1268, 1014}};
  for (const TRect& b : boxes) view->GetLNXDocument().AddControl(new FillControl(b, 0x000000FF));
  auto* child = dynamic_cast<TFrameWindow*>(view->GetParent());
  ASSERT_NE(child, nullptr);
  child->Show(SW_RESTORE);
  // Both sizes give a client width that is no multiple of the page width, so box edges fall
  // between pixels and the rounding matters.
  for (TSize size : {TSize(701, 533), TSize(977, 771)}) {
    child->MoveWindow(0, 0, size.cx, size.cy);
    PumpPendingMessages();
    // FillControl draws on forced passes only, so every new size needs a full repaint.
    // UpdateWindow paints at once, before the pixels are read.
    view->Invalidate(true);
    view->UpdateWindow();
    const TSize client = view->GetPageClientSize();
    ASSERT_GT(client.cx, 100);
    ASSERT_NE(client.cx % kPageWidth, 0);
    for (const TRect& b : boxes) {
      SCOPED_TRACE(std::to_string(client.cx) + "x" + std::to_string(client.cy) + " box " +
                   std::to_string(b.left) + "," + std::to_string(b.top));
      // The filled area is half open: columns l to r - 1 and rows t to btm - 1. Both inner corners
      // must be red, and the pixels just outside them white.
      const int32_t l = ToPixel(b.left, client.cx, kPageWidth), r = ToPixel(b.right, client.cx, kPageWidth);
      const int32_t t = ToPixel(b.top, client.cy, kPageHeight),
                    btm = ToPixel(b.bottom, client.cy, kPageHeight);
      auto pixel = [&](int x, int y) { return Locked([&] { return view->GetBufferPixel(x, y); }); };
      EXPECT_EQ(pixel(l, t), 0x000000FFu);
      EXPECT_EQ(pixel(r - 1, btm - 1), 0x000000FFu);
      // A box on the client's edge has no neighbour there. The one at 0,0 gives l = 0 and t = 0,
      // so its left and top checks are skipped.
      if (l > 0) {
        EXPECT_EQ(pixel(l - 1, t), 0x00FFFFFFu);
      }
      if (t > 0) {
        EXPECT_EQ(pixel(l, t - 1), 0x00FFFFFFu);
      }
      if (r < client.cx) {
        EXPECT_EQ(pixel(r, btm - 1), 0x00FFFFFFu);
      }
      if (btm < client.cy) {
        EXPECT_EQ(pixel(r - 1, btm), 0x00FFFFFFu);
      }
    }
  }
}

TEST_F(RuntimeViewTest, RefreshDrawsUnforcedOnlyOncePaintedAndNeverWhileMinimised) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  TestControl& c = ControlOf(*view);
  EXPECT_GE(Locked([&] { return c.ForcedUpdates; }), 1);  // the paint
  // Both counters are read under one lock. Read separately, a pass in between could make the
  // difference wrong.
  auto unforced = [&] { return Locked([&] { return c.Updates - c.ForcedUpdates; }); };
  int start = unforced();
  // Three further passes show a repeating refresh rather than a single late one.
  EXPECT_TRUE(PumpMessages([&] { return unforced() >= start + 3; }, 20000));
  // minimised: no timed redraw; restored: a forced repaint
  view->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(view->IsMinimised());
  // The size message was sent, not posted, so the view is already minimised when these counts are
  // taken and any later unforced pass would be a failure.
  int still = unforced(), forced = Locked([&] { return c.ForcedUpdates; });
  PumpMessages({}, 500);
  EXPECT_EQ(unforced(), still);
  TRect r = view->GetClientRect();
  // WM_SIZE carries the width in the low word and the height in the high word. The real size is
  // passed because a zero client would draw no controls and the forced count would never rise.
  view->SendMessage(WM_SIZE, SIZE_RESTORED, LPARAM(MAKELONG(WORD(r.Width()), WORD(r.Height()))));
  EXPECT_TRUE(PumpMessages([&] { return Locked([&] { return c.ForcedUpdates > forced; }); }, 20000));
  EXPECT_TRUE(PumpMessages([&] { return unforced() > still; }, 20000));
}

TEST_F(RuntimeViewTest, AFailedPassReleasesTheLockAndTheNextPassComes) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  auto* thrower = new ThrowingControl;
  // Added under the lock because the refresh thread walks the same controls. The comma makes the
  // lambda return an int, whatever AddControl returns.
  Locked([&] { return view->GetLNXDocument().AddControl(thrower), 0; });
  const int start = Locked([&] { return thrower->Passes; });
  // Every timed pass now throws, so three more counts mean the thread outlived each failure. If a
  // failed pass kept the mutex, the Locked call in this condition would never return.
  EXPECT_TRUE(PumpMessages([&] { return Locked([&] { return thrower->Passes >= start + 3; }); }, 20000));
  EXPECT_EQ(view->GetStatus(), TThread::Running);
  EXPECT_EQ(view->SendMessage(WM_PAGELINK, 0, 0), 0);  // handlers still run: the lock is free
}

TEST_F(RuntimeViewTest, NoPassRunsWhileAModalDialogIsOpen) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  TestControl& c = ControlOf(*view);
  // Stays -1 if the question is never asked, so the final check for 0 also proves that the dialog
  // came up.
  int during = -1;
  answer = [&](const std::string&) {  // the save question, modal inside the close command
    // Updates is read without Locked here: the callback runs inside the close command's handler,
    // on the thread that already holds the message-loop mutex.
    const int before = c.Updates;
    usleep(400 * 1000);  // four periods
    during = c.Updates - before;
    return IDCANCEL;
  };
  // A changed page makes the close command ask about saving, which is what brings up the modal
  // question.
  view->GetLNXDocument().SetDirty(true);
  app->SecurityManager->SelectByUser(1);
  view->SetFocus();
  auto& frame = *dynamic_cast<TFrameWindow*>(app->GetMainWindow());
  ASSERT_TRUE(frame.ChooseMenuCommand(CM_FILECLOSE));
  PumpPendingMessages();
  EXPECT_EQ(during, 0);
  EXPECT_EQ(app->GetDocManager()->GetDocuments().size(), 1u);  // Cancel kept the page
}

// Goes through the page window instead of sending WM_SIZE to the view, so it also covers the way
// the parent passes its own state on.
TEST_F(RuntimeViewTest, MinimisingAndRestoringThePageWindowReachTheViewAndActivationFocusesIt) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  auto* child = dynamic_cast<TMDIChild*>(view->GetParent());
  ASSERT_NE(child, nullptr);
  child->Show(SW_MINIMIZE);
  EXPECT_TRUE(PumpMessages([&] { return view->IsMinimised(); }, 20000));
  child->Show(SW_RESTORE);
  EXPECT_TRUE(PumpMessages([&] { return !view->IsMinimised(); }, 20000));
  EXPECT_GT(view->GetPageClientSize().cx, 0);
  child->Activated();
  EXPECT_EQ(GetFocus(), view->GetHandle());
}

TEST_F(RuntimeViewTest, DocumentNotificationsKeepTheControlWindowsAndThePageSettingsCurrent) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  LNXDocument& doc = view->GetLNXDocument();
  // Held to the end of the test, so the counters can be read directly and change only through the
  // calls made here.
  TMutex::Lock lock(GetMessageLoopMutex());  // as a handler changes a page: no pass meanwhile
  auto* w = new TestWindowControl;
  w->SetRect(TRect(500, 10, 600, 40));
  doc.AddControl(w);  // added: its window, the child windows, its tip
  EXPECT_EQ(w->Created, 1);
  EXPECT_EQ(w->ToolTips, 1);
  EXPECT_EQ(w->View, view);
  // Index 1 is where the control already is, after the test control at 0. Putting it back in its
  // own place still destroys and creates its window once, taking Created from 1 to 2.
  doc.SetControl(w, 1);  // modified: made again
  EXPECT_EQ(w->Destroyed, 1);
  EXPECT_EQ(w->Created, 2);
  doc.SortByPosition(true);  // reordered: every window made again in the new order
  EXPECT_EQ(w->Destroyed, 2);
  EXPECT_EQ(w->Created, 3);
  // One tip for each window made: on adding, on modifying and on reordering.
  EXPECT_EQ(w->ToolTips, 3);
  // page settings edited in place: the title names the page, the background is looked up again
  ASSERT_TRUE(app->RegWriteString("WMFDir", "Directories", "/pictures/"));
  doc.GetPageLink().SetTitle("Boiler House");
  doc.GetPageLink().SetBackground("Boiler.wmf");
  // The link's title and background were set in place, so this call is what carries them to the
  // document title, the window caption and the background path.
  doc.PageChanged();
  EXPECT_EQ(doc.GetTitle(), "Boiler House");
  EXPECT_EQ(view->GetParent()->GetCaption(), "Boiler House");
  EXPECT_EQ(view->GetBackgroundPath(), "/pictures/Boiler.wmf");
  doc.DeleteAllControls();  // revert with clear: the windows go first
  EXPECT_TRUE(doc.IsEmpty());
}

TEST_F(RuntimeViewTest, AZeroClientDrawsNoControls) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  TestControl& c = ControlOf(*view);
  // A size of 0 by 0 is sent as a restore, so the view is not minimised and the empty client alone
  // must stop the drawing.
  view->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  PumpPendingMessages();
  // Taken after the pending messages are handled, so a paint still queued from before cannot count
  // as a new one. Updates includes forced and unforced passes.
  int seen = Locked([&] { return c.Updates; });
  view->Invalidate(true);
  PumpMessages({}, 400);
  EXPECT_EQ(Locked([&] { return c.Updates; }), seen);
}

TEST_F(RuntimeViewTest, AViewOfAnEmptyPageNeverDrawsLinkControls) {
  kvRTView* view = Open("empty.lnx", false);
  ASSERT_NE(view, nullptr);
  // Decided when the view is built: the control added below does not turn drawing on later.
  EXPECT_FALSE(view->WasShownAtConstruction());
  auto* c = new TestControl(0, 0, 50, 50);
  Locked([&] { return view->GetLNXDocument().AddControl(c), 0; });
  PumpMessages({}, 400);
  EXPECT_EQ(Locked([&] { return c->Updates; }), 0);
}

TEST_F(RuntimeViewTest, ClosingTheViewEndsItsRefreshThreadAtOnce) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetStatus(), TThread::Running);
  ASSERT_TRUE(app->GetDocManager()->CloseDoc(view->GetLNXDocument()));
  // No message is pumped between the close and these reads, so the thread must have ended inside
  // CloseDoc itself.
  EXPECT_EQ(view->GetStatus(), TThread::Finished);  // stopped and joined as its window went
  EXPECT_EQ(view->GetExitCode(), 0);
}

TEST_F(RuntimeViewTest, APageLinkFollowsOnlyAButtonStillOnTheViewsOwnPage) {
  WriteTestPage(lnx + "target.lnx");
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  LNXDocument& doc = view->GetLNXDocument();
  auto* button = new LinkButton("target.lnx");
  doc.AddControl(button);
  // Carries the same link as the real button, so only its absence from the page can make the view
  // ignore it.
  LinkButton stray("target.lnx");  // never on the page
  view->SendMessage(WM_PAGELINK, PageLinkButton, reinterpret_cast<LPARAM>(&stray));
  EXPECT_EQ(app->GetDocManager()->GetDocuments().size(), 1u);
  // The button is on the page, but the kind in the first parameter does not match, so the page
  // must stay open.
  view->SendMessage(WM_PAGELINK, PageLinkButton + 1, reinterpret_cast<LPARAM>(button));  // not a link
  EXPECT_EQ(app->GetDocManager()->GetDocuments().front(), &doc);
  // Following the link replaces the page, so from here on neither doc nor button is touched and
  // the open document is asked for afresh.
  view->PostMessage(WM_PAGELINK, PageLinkButton, reinterpret_cast<LPARAM>(button));
  PumpPendingMessages();
  ASSERT_EQ(app->GetDocManager()->GetDocuments().size(), 1u);
  EXPECT_EQ(app->GetDocManager()->GetDocuments().front()->GetDocPath(), lnx + "target.lnx");
}

// A name stored in the page is joined to the WMFDir setting. Without one, the page's own path is
// used with its extension changed, so b.lnx gives b.WMF beside it.
TEST_F(RuntimeViewTest, TheBackgroundIsThePagesPictureOrOneNamedLikeThePage) {
  ASSERT_TRUE(app->RegWriteString("WMFDir", "Directories", "/pictures/"));
  kvRTView* named = Open("a.lnx", true, [](LNXDocument& p) { p.GetPageLink().SetBackground("Plant.wmf"); });
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetBackgroundPath(), "/pictures/Plant.wmf");
  kvRTView* own = Open("b.lnx");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetBackgroundPath(), lnx + "b.WMF");
  EXPECT_FALSE(own->IsPictureLoaded());  // none there: the plain colour
  // a path that does not fit is no picture, never a cut one
  std::string longName(300, 'p');
  kvRTView* overlong =
      Open("c.lnx", true, [&](LNXDocument& p) { p.GetPageLink().SetBackground(longName.c_str()); });
  ASSERT_NE(overlong, nullptr);
  EXPECT_EQ(overlong->GetBackgroundPath(), "");
}

// shapes.emf (Inkscape, 320 x 240): a blue box centred at a quarter of each side, a purple one at
// (190, 165).
TEST_F(RuntimeViewTest, TheBackgroundPictureIsStretchedOverTheClientAtEverySize) {
  std::filesystem::create_directories(lnx);
  WriteFileBytes(lnx + "B.Wmf", ReadFileBytes(std::string(TEST_FIXTURES) + "/shapes.emf"));
  // Opened without a control, so nothing covers the picture at the sampled points.
  kvRTView* view = Open("b.lnx", false);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsPictureLoaded());  // "b.WMF" found as "B.Wmf"
  auto* child = dynamic_cast<TFrameWindow*>(view->GetParent());
  child->Show(SW_RESTORE);
  for (TSize size : {TSize(641, 500), TSize(1001, 801)}) {
    child->MoveWindow(0, 0, size.cx, size.cy);
    PumpPendingMessages();
    view->Invalidate(true);
    view->UpdateWindow();
    TRect c = view->GetClientRect();
    // Takes a point in the picture's 320 x 240 space and scales it to the client. At a client
    // width of 1000, x = 80 is read at column 250.
    auto at = [&](int x, int y) {
      return Locked([&] { return view->GetBufferPixel(c.Width() * x / 320, c.Height() * y / 240); });
    };
    EXPECT_EQ(at(80, 60), RGB(0x20, 0x60, 0xC0)) << c.Width();
    EXPECT_EQ(at(190, 165), RGB(0x80, 0x40, 0xC0)) << c.Width();
  }
}

TEST_F(RuntimeViewTest, ABrokenPictureLeavesThePlainColour) {
  ASSERT_TRUE(app->RegWriteInt("DisplayBGColor", "Defaults", 0x00224466));
  std::vector<uint8_t> broken = ReadFileBytes(std::string(TEST_FIXTURES) + "/shapes.emf");
  // Cut inside the file's leading data, so a file of the right name is found but cannot be loaded.
  broken.resize(60);
  std::filesystem::create_directories(lnx);
  WriteFileBytes(lnx + "b.wmf", broken);
  kvRTView* view = Open("b.lnx", false);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsPictureLoaded());
  TRect c = view->GetClientRect();
  EXPECT_EQ(Locked([&] { return view->GetBufferPixel(c.Width() / 2, c.Height() / 2); }), 0x00224466u);
}

// A print image has to be captured before it can be drawn, and it can be drawn until it is
// released. DrawPrintImage reports false on either side of that span.
TEST_F(RuntimeViewTest, PrintDoesNothingWithoutAPrinterAndTheCaptureDrawsTheClientAsShown) {
  ASSERT_TRUE(app->RegWriteInt("DisplayBGColor", "Defaults", 0x00102030));
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  TBitmap out(40, 30);
  TMemoryDC dc(out);
  EXPECT_FALSE(view->DrawPrintImage(dc));  // nothing captured
  ASSERT_EQ(app->Printer, nullptr);
  // With no printer the command must leave no capture behind, which the next call shows by still
  // returning false.
  view->SendMessage(WM_COMMAND, CM_FILEPRINT, 0);
  EXPECT_FALSE(view->DrawPrintImage(dc));
  ASSERT_TRUE(Locked([&] { return view->CapturePrintImage(); }));
  ASSERT_TRUE(view->DrawPrintImage(dc));
  // Row 5, column 35 of a bitmap 40 wide. The setting 0x00102030 is a COLORREF with red in the low
  // byte (0x30), while bitmap pixels keep red in the high one, hence the swapped order.
  EXPECT_EQ(out.GetPixels()[5 * 40 + 35], 0x00302010u);  // 0x00RRGGBB of the page colour
  view->ReleasePrintImage();
  EXPECT_FALSE(view->DrawPrintImage(dc));
}

TEST(PageCanvas, AMaskedBitmapDrawsItsPictureWhereTheMaskIsClear) {
  TApplication qt("masked");
  // 3 x 4: picture rows 0..1 (black where the mask keeps the target), mask rows 2..3 (white keeps
  // the target, black takes the picture)
  const uint32_t red = 0x00FF0000, white = 0x00FFFFFF, black = 0;
  const uint32_t pixels[] = {red, black, red, black, red, red, black, white, black, white, black, black};
  TBitmap sprite(3, 4, pixels);
  TBitmap target(4, 2);
  TMemoryDC dc(target);
  dc.FillRect(TRect(0, 0, 4, 2), TBrush(RGB(0, 0, 255)));
  // The upper two rows land at column 1. Row 0 has the mask black, white, black and gives red,
  // blue, red; row 1 has white, black, black and gives blue, red, red. Column 0 keeps its blue.
  ASSERT_TRUE(DrawMaskedBitmap(dc, 1, 0, sprite, 0, 0));
  const uint32_t blue = 0x000000FF;
  EXPECT_EQ(target.GetPixels(), (std::vector<uint32_t>{blue, red, blue, red, blue, blue, red, red}));
  EXPECT_FALSE(DrawMaskedBitmap(dc, 0, 0, sprite, 2, 5));  // past the bitmap's edge
}

TEST(PageCanvas, BackgroundPathsAndExtensions) {
  struct {
    const char* page;
    const char* picture;
  } paths[] = {{"/p/Main.lnx", "/p/Main.WMF"},
               {"/p.d/Main", "/p.d/Main.WMF"},
               {"/p.d/Main.x.LNX", "/p.d/Main.x.WMF"},
               {"Main", "Main.WMF"}};
  for (auto& c : paths) EXPECT_EQ(MakeBackgroundPath(c.page), c.picture) << c.page;
  EXPECT_TRUE(HasExtension("/a/b.Lnx", ".LNX"));
  EXPECT_FALSE(HasExtension("/a.lnx/b", ".LNX"));
  EXPECT_FALSE(HasExtension("/a/b.lnxx", ".LNX"));
  EXPECT_EQ(RoundToStep(14, 10), 10);
  EXPECT_EQ(RoundToStep(15, 10), 10);  // ties down
  // Past the middle, values go to the nearer multiple, on the negative side too. A step of 1
  // changes nothing.
  EXPECT_EQ(RoundToStep(16, 10), 20);
  EXPECT_EQ(RoundToStep(-16, 10), -20);
  EXPECT_EQ(RoundToStep(7, 1), 7);
}

}  // namespace
