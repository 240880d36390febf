// The refresh threads of runtime views against the user-interface thread: passes never overlap a
// handler, and every way a view goes stops its thread first (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "pages/kvRTView.h"
#include "platform/base/CommandIds.h"
#include "platform/frame/MDIChild.h"
#include "shell/AppFixture.h"
#include "shell/QORDocManager.h"
#include "shell/tav32App.h"
#include "shell/tavrel32MDIClient.h"
#include "support/PageTestSupport.h"

namespace {

// Keeps two pages on disk that link to each other, with the application started but its messages
// pumped by each test.
class RefreshThreads : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    RegisterTestControls();
    lnx = DataDir() + "LNX/";
    // Page Down leads from a to b and from b back to a, so a test can go on turning pages without
    // reaching an end.
    for (auto [name, next] : {std::pair{"a.lnx", "b.lnx"}, std::pair{"b.lnx", "a.lnx"}})
      WriteTestPage(lnx + name, [&](LNXDocument& page) {
        page.GetPageLink().SetPgDn(next);
        // Twenty controls, each 50 wide and starting 10 after the last, so neighbours overlap and
        // a pass has a row of them to walk.
        for (int i = 0; i < 20; ++i) page.AddControl(new TestControl(i * 10, 10, i * 10 + 50, 60));
      });
    Args({"/C"});
    app = std::make_unique<tav32App>();
    app->InitInstance();
  }
  void TearDown() override {
    app.reset();
    AppFixture::TearDown();
  }
  // Asked for again before each key press, since following a link may replace the view. Null when
  // no page window is left.
  kvRTView* FirstView() {
    auto children = app->MDIClient->GetMDIChildren();
    return children.empty() ? nullptr : dynamic_cast<kvRTView*>(children[0]->GetClientWindow());
  }
  std::unique_ptr<tav32App> app;
  std::string lnx;
};

TEST_F(RefreshThreads, PageLinksWhileThePagesRefresh) {
  ASSERT_NE(app->GetDocManager()->OpenPage((lnx + "a.lnx").c_str()), nullptr);
  ASSERT_NE(app->GetDocManager()->OpenPage((lnx + "b.lnx").c_str()), nullptr);
  for (int i = 0; i < 30; ++i) {
    kvRTView* view = FirstView();
    ASSERT_NE(view, nullptr);
    view->PostMessage(WM_KEYDOWN, VK_NEXT, 1);
    PumpMessages({}, 25);  // passes run in between
  }
  // Both pages were open from the start, so thirty page turns must neither add nor lose one.
  EXPECT_EQ(app->GetDocManager()->GetDocuments().size(), 2u);
}

TEST_F(RefreshThreads, CloseAllRefusedByOnePage) {
  LNXDocument* a = app->GetDocManager()->OpenPage((lnx + "a.lnx").c_str());
  LNXDocument* b = app->GetDocManager()->OpenPage((lnx + "b.lnx").c_str());
  ASSERT_TRUE(a && b);
  app->MDIClient->TileChildren();
  PumpMessages({}, 250);
  {
    // The refresh thread is running on this page, so the change is made under the lock its passes
    // hold.
    TMutex::Lock lock(GetMessageLoopMutex());
    b->SetDirty(true);
  }
  answer = [](const std::string&) { return IDCANCEL; };
  app->MDIClient->PostMessage(WM_COMMAND, CM_CLOSECHILDREN, 0);
  PumpMessages({}, 300);
  // Only b has changes to ask about, yet its Cancel keeps a open as well.
  EXPECT_EQ(app->MDIClient->GetMDIChildren().size(), 2u);
  // No drops the changes, so the same command now closes both.
  answer = [](const std::string&) { return IDNO; };
  app->MDIClient->PostMessage(WM_COMMAND, CM_CLOSECHILDREN, 0);
  PumpMessages({}, 300);
  EXPECT_TRUE(app->MDIClient->GetMDIChildren().empty());
}

void Throw(HWND, UINT, UINT_PTR id, DWORD) {
  // Timers repeat, so this one is stopped before the throw or it would fire again during teardown.
  KillTimer(nullptr, id);
  throw std::runtime_error("handler failed");
}

TEST_F(RefreshThreads, TeardownAfterAnExceptionStopsTheThreadsFirst) {
  ASSERT_NE(app->GetDocManager()->OpenPage((lnx + "a.lnx").c_str()), nullptr);
  ASSERT_NE(app->GetDocManager()->OpenPage((lnx + "b.lnx").c_str()), nullptr);
  app->MDIClient->TileChildren();
  SetTimer(nullptr, 0, 200, Throw);
  // The timer fires after 200 ms, well before the pump's limit, and its exception passes out
  // through the message loop.
  EXPECT_THROW(PumpMessages({}, 5000), std::runtime_error);
  app.reset();  // outside the message loop, with both pages still refreshing
}

}  // namespace
