/*
 * Exercises windows together with an application object: handles, message and command routing,
 * timers, closing, the back buffer and destruction. Handlers in two window classes and in the
 * application write lines to the shared g_log, and many tests compare those lines to see who
 * answered and in what order. SetUp empties the log, then creates and shows a main window of the
 * derived class. Sent messages are answered before the call returns, while posted ones and timers
 * need PumpMessages or PumpPendingMessages to run.
 */
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

constexpr UINT WM_PING = WM_USER + 1;
// Each id has its own set of handlers: CM_BOTH in both window classes, CM_BASEONLY in the base,
// CM_APPONLY in the application, CM_NOWHERE in none.
constexpr UINT CM_BOTH = 100, CM_BASEONLY = 101, CM_APPONLY = 102, CM_NOWHERE = 103;

struct Log {
  std::vector<std::string> lines;
};
Log g_log;

class TBaseWindow : public TWindow {
 public:
  using TWindow::TWindow;
  // The results differ by class, 1 here, 2 in the derived window and 3 in the application, so a
  // sender can tell which handler ran.
  LRESULT EvPing(WPARAM w, LPARAM) {
    g_log.lines.push_back("base ping " + std::to_string(w));
    return 1;
  }
  void CmBoth() { g_log.lines.push_back("base both"); }
  void CmBaseOnly() { g_log.lines.push_back("base only"); }
  void EvTimer(UINT id) { g_log.lines.push_back("timer " + std::to_string(id)); }
  DECLARE_RESPONSE_TABLE(TBaseWindow);
};
DEFINE_RESPONSE_TABLE1(TBaseWindow, TWindow)
EV_MESSAGE(WM_PING, EvPing), EV_COMMAND(CM_BOTH, CmBoth),
    EV_COMMAND(CM_BASEONLY, CmBaseOnly), EV_WM_TIMER, END_RESPONSE_TABLE;

// Redefines EvPing and CmBoth, which are not virtual: its response table, searched before the
// base's, is what makes these versions win. CmBaseOnly is not repeated, so that command falls
// through to the base table.
class TDerivedWindow : public TBaseWindow {
 public:
  using TBaseWindow::TBaseWindow;
  LRESULT EvPing(WPARAM w, LPARAM) {
    g_log.lines.push_back("derived ping " + std::to_string(w));
    return 2;
  }
  void CmBoth() { g_log.lines.push_back("derived both"); }
  // The answer comes from the test's flag, so a command that has a handler can still end up
  // disabled.
  void CeBoth(TCommandEnabler& ce) { ce.Enable(enableBoth); }
  bool enableBoth = false;
  DECLARE_RESPONSE_TABLE(TDerivedWindow);
};
DEFINE_RESPONSE_TABLE1(TDerivedWindow, TBaseWindow)
EV_MESSAGE(WM_PING, EvPing), EV_COMMAND(CM_BOTH, CmBoth),
    EV_COMMAND_ENABLE(CM_BOTH, CeBoth), END_RESPONSE_TABLE;

class TTestApp : public TApplication {
 public:
  TTestApp() : TApplication("Test") {}
  void CmAppOnly() { g_log.lines.push_back("app only"); }
  LRESULT EvPing(WPARAM w, LPARAM) {
    g_log.lines.push_back("app ping " + std::to_string(w));
    return 3;
  }
  DECLARE_RESPONSE_TABLE(TTestApp);
};
DEFINE_RESPONSE_TABLE1(TTestApp, TApplication)
EV_COMMAND(CM_APPONLY, CmAppOnly), EV_MESSAGE(WM_PING, EvPing), END_RESPONSE_TABLE;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.lines.clear();
    // Made with new and given to the application before Create; the fixture itself never deletes
    // it.
    main_ = new TDerivedWindow(nullptr, "Main");
    app_.SetMainWindow(main_);
    ASSERT_TRUE(main_->Create());
    main_->Show(SW_SHOW);
  }
  // Must stay ahead of app_: members are built in this order and destroyed in reverse, so the
  // registry outlasts the application.
  TempRegistry registry_;
  TTestApp app_;
  TDerivedWindow* main_ = nullptr;
};

TEST_F(WindowTest, StaleHandlesAreDetectedAndNeverReused) {
  auto* child = new TWindow(main_, "child");
  ASSERT_TRUE(child->Create());
  HWND h = child->GetHandle();
  EXPECT_TRUE(IsWindow(h));
  // Destroy ends the window but not the object, so Create can be called on it again; the delete
  // further down ends both.
  child->Destroy();
  EXPECT_FALSE(IsWindow(h));
  // With a dead handle, posting reports failure and sending returns 0.
  EXPECT_FALSE(PostMessage(h, WM_PING, 1));
  EXPECT_EQ(SendMessage(h, WM_PING, 1), 0);
  ASSERT_TRUE(child->Create());  // the same object gets a new number
  EXPECT_NE(child->GetHandle(), h);
  EXPECT_FALSE(IsWindow(h));
  HWND again = child->GetHandle();
  delete child;
  EXPECT_FALSE(IsWindow(again));
  // Deleting the object also takes it off its parent's list.
  EXPECT_TRUE(main_->GetChildren().empty());
  EXPECT_FALSE(IsWindow(nullptr));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(uintptr_t(0xDEADBEEF))));
}

TEST_F(WindowTest, MessagePostedBeforeTheWindowGoesIsDropped) {
  auto* child = new TBaseWindow(main_, "child");
  ASSERT_TRUE(child->Create());
  // The post succeeds because the window still exists. By the time the queue is pumped it is gone,
  // and no handler runs.
  EXPECT_TRUE(PostMessage(child->GetHandle(), WM_PING, 7));
  delete child;
  PumpPendingMessages();
  EXPECT_TRUE(g_log.lines.empty());
}

TEST_F(WindowTest, DerivedTableIsSearchedBeforeTheBase) {
  EXPECT_EQ(main_->SendMessage(WM_PING, 5), 2);
  main_->SendMessage(WM_COMMAND, CM_BOTH);
  main_->SendMessage(WM_COMMAND, CM_BASEONLY);
  main_->SendMessage(WM_COMMAND, CM_APPONLY);  // the main window passes it on to the application
  // No table holds this id, so nothing is logged and the list stays at four lines.
  main_->SendMessage(WM_COMMAND, CM_NOWHERE);
  std::vector<std::string> want{"derived ping 5", "derived both", "base only", "app only"};
  EXPECT_EQ(g_log.lines, want);
}

TEST_F(WindowTest, PostedMessagesArriveInOrderAndNullHandleGoesToTheApplication) {
  EXPECT_TRUE(main_->PostMessage(WM_PING, 1));
  // PostAppMessage, like a null handle below, leads to the application's handlers, and the message
  // keeps its place among those posted to the window.
  EXPECT_TRUE(PostAppMessage(WM_PING, 2));
  EXPECT_TRUE(main_->PostMessage(WM_PING, 3));
  EXPECT_TRUE(PostMessage(nullptr, WM_COMMAND, CM_APPONLY));
  ASSERT_TRUE(PumpMessages([] { return g_log.lines.size() == 4; }, 5000));
  std::vector<std::string> want{"derived ping 1", "app ping 2", "derived ping 3", "app only"};
  EXPECT_EQ(g_log.lines, want);
}

TEST_F(WindowTest, CommandGoesToTheFocusWindowFirst) {
  auto* view = new TDerivedWindow(main_, "view");
  ASSERT_TRUE(view->Create());
  view->SetFocus();
  // The command's route depends on which window has the focus, so it must have arrived before the
  // command is sent.
  ASSERT_TRUE(PumpMessages([&] { return GetFocus() == view->GetHandle(); }, 5000));
  main_->SendMessage(WM_COMMAND, CM_BOTH);
  // Exactly one line: the command is answered once, although both the view and the main window
  // have a handler for it.
  EXPECT_EQ(g_log.lines, std::vector<std::string>{"derived both"});
  // the frame's own table and the application still answer what the view does not
  main_->SendMessage(WM_COMMAND, CM_APPONLY);
  EXPECT_EQ(g_log.lines.back(), "app only");
}

TEST_F(WindowTest, CommandEnablersAskTheHandlersAndDisableWhatNobodyHandles) {
  // CM_BOTH follows its enabler. CM_BASEONLY and CM_APPONLY have a handler but no enabler and come
  // out enabled; CM_NOWHERE has neither and comes out disabled.
  struct Case {
    UINT id;
    bool enableBoth;
    bool enabled;
  } cases[] = {{CM_BOTH, false, false},
               {CM_BOTH, true, true},
               {CM_BASEONLY, false, true},
               {CM_APPONLY, false, true},
               {CM_NOWHERE, false, false}};
  for (const Case& c : cases) {
    main_->enableBoth = c.enableBoth;
    TCommandEnabler ce(c.id);
    // The enabler travels as an address in the LPARAM, so it has to outlive the message; sending,
    // unlike posting, ensures that here.
    main_->SendMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&ce));
    // True for CM_NOWHERE too: being disabled for want of a handler counts as handled.
    EXPECT_TRUE(ce.GetHandled()) << c.id;
    EXPECT_EQ(ce.IsEnabled(), c.enabled) << c.id << " " << c.enableBoth;
  }
  TCommandEnabler ce(CM_BOTH);
  ce.SetText("Renamed");
  ce.SetCheck(TCommandEnabler::Checked);
  EXPECT_EQ(ce.GetText(), "Renamed");
  EXPECT_EQ(ce.GetCheck(), TCommandEnabler::Checked);
}

TEST_F(WindowTest, ChildWithWsChildAloneIsHiddenAndVisibleOneShows) {
  auto* hidden = new TWindow(main_);
  hidden->Attr.Style = WS_CHILD;
  auto* shown = new TWindow(main_);
  shown->Attr.Style = WS_CHILD | WS_VISIBLE;
  ASSERT_TRUE(hidden->Create());
  ASSERT_TRUE(shown->Create());
  EXPECT_FALSE(hidden->IsWindowVisible());
  EXPECT_TRUE(shown->IsWindowVisible());
  hidden->Show(SW_SHOW);
  EXPECT_TRUE(hidden->IsWindowVisible());
  // Show changes the style bits as well as what IsWindowVisible reports.
  EXPECT_TRUE(hidden->GetStyle() & WS_VISIBLE);
  hidden->Show(SW_HIDE);
  EXPECT_FALSE(hidden->IsWindowVisible());
}

TEST_F(WindowTest, TimerDeliversItsIdUntilKilled) {
  ASSERT_EQ(main_->SetTimer(42, 10), 42u);
  // Waiting for two lines shows that the timer repeats and does not fire just once.
  ASSERT_TRUE(PumpMessages([] { return g_log.lines.size() >= 2; }, 5000));
  EXPECT_EQ(g_log.lines[0], "timer 42");
  EXPECT_TRUE(main_->KillTimer(42));
  EXPECT_FALSE(main_->KillTimer(42));
  size_t n = g_log.lines.size();
  // Pumps for six times the 10 ms period, so a timer still running would add lines.
  PumpMessages(nullptr, 60);
  EXPECT_EQ(g_log.lines.size(), n);
}

TEST_F(WindowTest, ThreadTimerCallsItsProcWithAFreshId) {
  // Static because a lambda passed as a plain function pointer cannot capture locals; it outlives
  // the test body, hence the clear.
  static std::vector<UINT_PTR> fired;
  fired.clear();
  UINT_PTR a = SetTimer(nullptr, 0, 10, [](HWND, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER) fired.push_back(id);
  });
  // At 1,000 seconds this one is not meant to fire; it is there to show that two timers get
  // different ids.
  UINT_PTR b = SetTimer(nullptr, 0, 1000000, [](HWND, UINT, UINT_PTR, DWORD) {});
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(PumpMessages([] { return !fired.empty(); }, 5000));
  EXPECT_EQ(fired[0], a);
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
}

TEST_F(WindowTest, CanCloseAsksEveryChildAndStopsAtARefusal) {
  struct TRefusing : TWindow {
    using TWindow::TWindow;
    bool refuse = true;
    int asked = 0;
    // The comma operator counts the question first and then gives the answer.
    bool CanClose() override { return ++asked, !refuse; }
  };
  auto* a = new TRefusing(main_);
  auto* b = new TRefusing(main_);
  auto* c = new TRefusing(main_);
  // Only b refuses, so the round goes from a, which agrees, to b and ends there.
  a->refuse = c->refuse = false;
  ASSERT_TRUE(a->Create() && b->Create() && c->Create());
  EXPECT_FALSE(main_->CanClose());
  EXPECT_EQ(a->asked, 1);
  EXPECT_EQ(b->asked, 1);
  EXPECT_EQ(c->asked, 0);  // after the refusal nobody is asked
  // the main window's close asks the application, which asks the main window
  HWND h = main_->GetHandle();
  main_->SendMessage(WM_CLOSE);
  EXPECT_TRUE(IsWindow(h));
  b->refuse = false;
  main_->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(h));
  // The close ends the windows but leaves these objects in place, so a and c can still be read.
  EXPECT_FALSE(IsWindow(a->GetHandle()));
  EXPECT_EQ(c->asked, 1);                                             // only by the close that went through
  ASSERT_TRUE(PumpMessages([] { return QuitMessageSeen(); }, 5000));  // the main window's end quits
}

TEST_F(WindowTest, BackBufferHoldsTheErasedBackgroundAndSavesAsPng) {
  auto* child = new TWindow(main_);
  child->Attr.Style = WS_CHILD | WS_VISIBLE;
  child->Attr.X = 10, child->Attr.Y = 10, child->Attr.W = 40, child->Attr.H = 30;
  child->SetBkgndColor(RGB(200, 10, 20));
  ASSERT_TRUE(child->Create());
  EXPECT_EQ(child->GetClientRect(), TRect(0, 0, 40, 30));
  child->Invalidate(true);
  child->UpdateWindow();
  // The last pixel of the 40 by 30 area shows that the erase reached the far corner.
  ASSERT_TRUE(PumpMessages([&] { return child->GetBufferPixel(39, 29) == RGB(200, 10, 20); }, 5000));
  EXPECT_EQ(child->GetBufferPixel(0, 0), RGB(200, 10, 20));
  // Columns run from 0 to 39, so x = 40 is just outside and reads as 0xFFFFFFFF, not as a colour.
  EXPECT_EQ(child->GetBufferPixel(40, 0), 0xFFFFFFFFu);
  std::string png = registry_.Dir() + "/child.png";
  ASSERT_TRUE(child->SaveBackBuffer(png.c_str()));
  std::ifstream f(png, std::ios::binary);
  char sig[4] = {};
  f.read(sig, 4);
  // A PNG file starts with the byte 0x89 and then the letters PNG, so the comparison skips the
  // first byte.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(WindowTest, DestroyingTheParentEndsTheChildrenFirst) {
  struct TNoting : TWindow {
    TNoting(TWindow* p, const char* n) : TWindow(p, n) {}
    void CleanupWindow() override { g_log.lines.push_back(std::string("cleanup ") + GetCaption()); }
  };
  auto* parent = new TNoting(main_, "parent");
  // No pointer is kept: the constructor enters the kid in its parent's list, where its handle is
  // fetched after the parent's Create has created both.
  new TNoting(parent, "kid");
  ASSERT_TRUE(parent->Create());
  HWND kid = parent->GetChildren()[0]->GetHandle();
  EXPECT_TRUE(IsWindow(kid));
  parent->Destroy();
  EXPECT_FALSE(IsWindow(kid));
  // CleanupWindow runs from the parent down: the parent's line comes before the kid's, and the one
  // Destroy call causes both.
  EXPECT_EQ(g_log.lines, (std::vector<std::string>{"cleanup parent", "cleanup kid"}));
  delete parent;
  EXPECT_TRUE(main_->GetChildren().empty());
}

}  // namespace
