#include "pages/kvRTView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pages/PageCanvas.h"
#include "platform/frame/MDIChild.h"
#include "shell/AppFixture.h"
#include "shell/QORDocManager.h"
#include "shell/tav32App.h"
#include "shell/tavrel32MDIClient.h"
#include "support/PageTestSupport.h"

namespace {

// A page-link button on a page (the window controls come later): it links to its page.
class LinkButton : public QORCtrl {
 public:
  explicit LinkButton(const char* page) : QORCtrl(PageLinkButton), page_(page) {}
  void ExportCSV(std::string& line) const override { line = "LB"; }
  const char* GetLinkedPage() const override { return page_.c_str(); }

 private:
  std::string page_;
};

class RuntimeViewTest : public AppFixture {
 protected:
  // Reads what the refresh thread writes, under the lock its passes hold.
  template <class F>
  static auto Locked(F f) {
    TMutex::Lock lock(GetMessageLoopMutex());
    return f();
  }
  void SetUp() override {
    AppFixture::SetUp();
    RegisterTestControls();
    Args({"/C"});
    app = std::make_unique<tav32App>();
    app->InitInstance();
    lnx = DataDir() + "LNX/";
  }
  void TearDown() override {
    app.reset();
    AppFixture::TearDown();
  }
  // Opens a page with one test control (or none) and waits for its first paint.
  kvRTView* Open(const std::string& name, bool withControl = true,
                 const std::function<void(LNXDocument&)>& fill = {}) {
    WriteTestPage(lnx + name, [&](LNXDocument& page) {
      if (withControl) page.AddControl(new TestControl(10, 10, 100, 50));
      if (fill) fill(page);
    });
    LNXDocument* doc = app->GetDocManager()->OpenPage((lnx + name).c_str());
    if (!doc) return nullptr;
    auto* view = dynamic_cast<kvRTView*>(doc->GetViews().front());
    EXPECT_TRUE(PumpMessages([&] { return Locked([&] { return view->WasPaintedOnce(); }); }, 20000));
    return view;
  }
  static TestControl& ControlOf(kvRTView& view) {
    return *dynamic_cast<TestControl*>(view.GetLNXDocument().GetControl(0));
  }

  std::unique_ptr<tav32App> app;
  std::string lnx;
};

TEST_F(RuntimeViewTest, TheViewIsFilledWithDisplayBGColorAndAnUnreadableSettingGivesTheFirstStartColour) {
  ASSERT_TRUE(app->RegWriteInt("DisplayBGColor", "Defaults", 0x00336699));
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetBackgroundColor(), 0x00336699u);
  TRect r = view->GetClientRect();
  ASSERT_GT(r.Width(), 20);
  EXPECT_EQ(Locked([&] { return view->GetBufferPixel(r.Width() - 3, r.Height() - 3); }), 0x00336699u);
  ASSERT_TRUE(app->RegWriteString("DisplayBGColor", "Defaults", "blue"));  // wrong type: unreadable
  kvRTView* second = Open("b.lnx");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetBackgroundColor(), kDefaultDisplayBGColor);
}

TEST_F(RuntimeViewTest, RefreshDrawsUnforcedOnlyOncePaintedAndNeverWhileMinimised) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  TestControl& c = ControlOf(*view);
  EXPECT_GE(Locked([&] { return c.ForcedUpdates; }), 1);  // the paint
  auto unforced = [&] { return Locked([&] { return c.Updates - c.ForcedUpdates; }); };
  int start = unforced();
  EXPECT_TRUE(PumpMessages([&] { return unforced() >= start + 3; }, 20000));
  // minimised: no timed redraw; restored: a forced repaint
  view->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(view->IsMinimised());
  int still = unforced(), forced = Locked([&] { return c.ForcedUpdates; });
  PumpMessages({}, 500);
  EXPECT_EQ(unforced(), still);
  TRect r = view->GetClientRect();
  view->SendMessage(WM_SIZE, SIZE_RESTORED, LPARAM(MAKELONG(WORD(r.Width()), WORD(r.Height()))));
  EXPECT_TRUE(PumpMessages([&] { return Locked([&] { return c.ForcedUpdates > forced; }); }, 20000));
  EXPECT_TRUE(PumpMessages([&] { return unforced() > still; }, 20000));
}

TEST_F(RuntimeViewTest, AZeroClientDrawsNoControls) {
  kvRTView* view = Open("a.lnx");
  ASSERT_NE(view, nullptr);
  TestControl& c = ControlOf(*view);
  view->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  PumpPendingMessages();
  int seen = Locked([&] { return c.Updates; });
  view->Invalidate(true);
  PumpMessages({}, 400);
  EXPECT_EQ(Locked([&] { return c.Updates; }), seen);
}

TEST_F(RuntimeViewTest, AViewOfAnEmptyPageNeverDrawsLinkControls) {
  kvRTView* view = Open("empty.lnx", false);
  ASSERT_NE(view, nullptr);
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
  LinkButton stray("target.lnx");  // never on the page
  view->SendMessage(WM_PAGELINK, PageLinkButton, reinterpret_cast<LPARAM>(&stray));
  EXPECT_EQ(app->GetDocManager()->GetDocuments().size(), 1u);
  view->SendMessage(WM_PAGELINK, PageLinkButton + 1, reinterpret_cast<LPARAM>(button));  // not a link
  EXPECT_EQ(app->GetDocManager()->GetDocuments().front(), &doc);
  view->PostMessage(WM_PAGELINK, PageLinkButton, reinterpret_cast<LPARAM>(button));
  PumpPendingMessages();
  ASSERT_EQ(app->GetDocManager()->GetDocuments().size(), 1u);
  EXPECT_EQ(app->GetDocManager()->GetDocuments().front()->GetDocPath(), lnx + "target.lnx");
}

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
  EXPECT_EQ(RoundToStep(16, 10), 20);
  EXPECT_EQ(RoundToStep(-16, 10), -20);
  EXPECT_EQ(RoundToStep(7, 1), 7);
}

}  // namespace
