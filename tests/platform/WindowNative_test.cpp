// Per-window pre-processing, SendNotifyMessage from both sides, z-order, mouse capture and window
// cursors, driven by real input events.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Cursor.h"
#include "platform/window/TestInput.h"
#include "platform/window/Window.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "support/TempRegistry.h"

namespace {

constexpr UINT WM_NOTE = WM_USER + 7;
// Shared by all the log windows, so the order of its entries shows which window was reached first.
std::vector<std::string> g_log;

// Records what reaches it: keys, mouse moves and lost capture go to g_log under the window's
// caption, WM_NOTE values to its own notes list.
class TLogWindow : public TWindow {
 public:
  // eats is the one key code that PreProcessMsg swallows; the default 0 matches no key sent in
  // these tests.
  TLogWindow(TWindow* parent, const char* name, UINT eats = 0) : TWindow(parent, name), eats_(eats) {
    Attr.W = 100, Attr.H = 60;
  }
  // Returning true ends the message before the target's key handler sees it. Messages other than
  // key presses pass without a log entry.
  bool PreProcessMsg(MSG& msg) override {
    if (msg.message != WM_KEYDOWN) return false;
    g_log.push_back(GetCaption() + " pre " + std::to_string(msg.wParam));
    return msg.wParam == eats_;
  }
  void EvKeyDown(UINT key, UINT, UINT) { g_log.push_back(GetCaption() + " key " + std::to_string(key)); }
  void EvMouseMove(UINT, const TPoint& p) {
    g_log.push_back(GetCaption() + " move " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  LRESULT EvNote(WPARAM w, LPARAM) {
    notes.push_back(int(w));
    // Once a note has run on another thread this stays false, whatever follows.
    onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
    return 0;
  }
  LRESULT EvCaptureChanged(WPARAM, LPARAM) {
    g_log.push_back(GetCaption() + " capture lost");
    return 0;
  }
  std::vector<int> notes;
  // Taken while the window is being built, so the window has to be built on the thread that pumps
  // the messages.
  std::thread::id uiThread = std::this_thread::get_id();
  bool onUiThread = true;

 private:
  UINT eats_;
  DECLARE_RESPONSE_TABLE(TLogWindow);
};
DEFINE_RESPONSE_TABLE1(TLogWindow, TWindow)
EV_WM_KEYDOWN, EV_WM_MOUSEMOVE, EV_MESSAGE(WM_NOTE, EvNote),
    EV_MESSAGE(WM_CAPTURECHANGED, EvCaptureChanged), END_RESPONSE_TABLE;

class WindowNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    InstallResources();
  }
  // Declared before app_, so it is built first and destroyed last and is there for the
  // application's whole life.
  TempRegistry registry_;
  TApplication app_{"Native"};
};

TEST_F(WindowNativeTest, PreProcessMsgRunsFromTheTargetUpThroughItsParents) {
  TLogWindow top(nullptr, "top", VK_F5);
  auto* middle = new TLogWindow(&top, "middle");
  auto* target = new TLogWindow(middle, "target");
  // Creating the top window creates the children below it too, so target can take keys without a
  // Create of its own.
  ASSERT_TRUE(top.Create());
  SendKey(*target, VK_F4, true);
  // The numbers are key codes: VK_F4 is 115 and VK_F5, which top eats, is 116.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"target pre 115", "middle pre 115", "top pre 115", "target key 115"}));
  g_log.clear();
  SendKey(*target, VK_F5, true);  // the top window eats it: the target never sees it
  EXPECT_EQ(g_log, (std::vector<std::string>{"target pre 116", "middle pre 116", "top pre 116"}));
}

TEST_F(WindowNativeTest, SendNotifyMessageRunsAtOnceHereAndIsPostedFromOtherThreads) {
  TLogWindow w(nullptr, "w");
  ASSERT_TRUE(w.Create());
  // Sent from the window's own thread, the note is in the list when the call returns, without any
  // pumping.
  EXPECT_TRUE(SendNotifyMessage(w, WM_NOTE, 1));
  EXPECT_EQ(w.notes, (std::vector<int>{1}));
  // The other thread returns while this thread pumps nothing: it never waits for the UI thread.
  std::atomic<bool> sent{false};
  std::thread t([&] { sent = SendNotifyMessage(w, WM_NOTE, 2); });
  t.join();
  EXPECT_TRUE(sent);
  // Still only the first note: the second is queued until the pump below runs it on the
  // user-interface thread.
  EXPECT_EQ(w.notes, (std::vector<int>{1}));
  ASSERT_TRUE(PumpMessages([&] { return w.notes.size() == 2; }, 10000));
  EXPECT_EQ(w.notes.back(), 2);
  EXPECT_TRUE(w.onUiThread);
  EXPECT_FALSE(SendNotifyMessage(reinterpret_cast<HWND>(uintptr_t(0x4)), WM_NOTE, 3));
}

// Lists a window and its siblings from top to bottom. Any of them will do as the start, since
// GW_HWNDFIRST goes to the topmost and GW_HWNDNEXT walks down until it gives null.
std::vector<HWND> ZOrder(HWND any) {
  std::vector<HWND> v;
  for (HWND h = GetWindow(any, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
  return v;
}

TEST_F(WindowNativeTest, SetWindowPosChangesTheZOrderAndPlace) {
  TWindow parent(nullptr, "parent");
  auto* a = new TWindow(&parent);
  auto* b = new TWindow(&parent);
  auto* c = new TWindow(&parent);
  ASSERT_TRUE(parent.Create());
  EXPECT_EQ(GetWindow(parent, GW_CHILD), c->GetHandle());  // the last one made is on top
  EXPECT_EQ(ZOrder(*a), (std::vector<HWND>{*c, *b, *a}));
  // From c, b, a the order becomes a, c, b. The four zeros are ignored because of SWP_NOMOVE and
  // SWP_NOSIZE.
  ASSERT_TRUE(a->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(ZOrder(*a), (std::vector<HWND>{*a, *c, *b}));
  ASSERT_TRUE(b->SetWindowPos(*a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));  // right after a
  EXPECT_EQ(ZOrder(*a), (std::vector<HWND>{*a, *b, *c}));
  ASSERT_TRUE(a->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(ZOrder(*a), (std::vector<HWND>{*b, *c, *a}));
  EXPECT_EQ(GetWindow(*b, GW_HWNDPREV), nullptr);
  EXPECT_EQ(GetWindow(*b, GW_HWNDLAST), a->GetHandle());

  // HWND_TOP is null as well, so without SWP_NOZORDER this call would also bring c to the top.
  ASSERT_TRUE(c->SetWindowPos(nullptr, 7, 9, 30, 20, SWP_NOZORDER));
  EXPECT_EQ(c->GetClientRect(), TRect(0, 0, 30, 20));
  // GetWindowRect is in screen coordinates, so the corner is converted to the parent's before it
  // is compared with 7, 9.
  EXPECT_EQ(parent.ScreenToClient(TPoint(c->GetWindowRect().left, c->GetWindowRect().top)), TPoint(7, 9));
  ASSERT_TRUE(c->SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOZORDER | SWP_NOMOVE));
  EXPECT_EQ(parent.ScreenToClient(TPoint(c->GetWindowRect().left, c->GetWindowRect().top)), TPoint(7, 9));
  EXPECT_EQ(ZOrder(*a), (std::vector<HWND>{*b, *c, *a}));
  TWindow other(nullptr, "other");
  auto* stranger = new TWindow(&other);
  ASSERT_TRUE(other.Create());
  EXPECT_FALSE(a->SetWindowPos(*stranger, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));  // not a sibling
}

TEST_F(WindowNativeTest, TheCapturedWindowGetsTheMouseInItsOwnCoordinates) {
  TLogWindow parent(nullptr, "parent");
  // The default width of 100 would leave no room for b, which spans x from 100 to 150.
  parent.Attr.W = 300;
  auto* a = new TLogWindow(&parent, "a");
  auto* b = new TLogWindow(&parent, "b");
  a->Attr.X = 10, a->Attr.Y = 10, a->Attr.W = 50, a->Attr.H = 40;
  b->Attr.X = 100, b->Attr.Y = 20, b->Attr.W = 50, b->Attr.H = 40;
  ASSERT_TRUE(parent.Create());
  parent.Show(SW_SHOW);
  EXPECT_EQ(SetCapture(*a), nullptr);
  EXPECT_EQ(GetCapture(), a->GetHandle());
  MoveMouseTo(*b, {5, 5});
  // The mouse is at 5,5 in b, which is 105,25 in the parent; less the corner of a at 10,10 that
  // makes 95,15.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a move 95,15"}));
  // Cleared before ReleaseCapture and not after it, so that the entry for the lost capture is kept
  // and is seen to come before the move.
  g_log.clear();
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  MoveMouseTo(*b, {5, 5});
  EXPECT_EQ(g_log, (std::vector<std::string>{"a capture lost", "b move 5,5"}));
  SetCapture(*b);
  delete b;  // a captured window that goes leaves no capture behind
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowNativeTest, AWindowShowsItsOwnCursor) {
  TWindow parent(nullptr, "parent");
  auto* early = new TWindow(&parent);
  ASSERT_TRUE(early->SetCursor(nullptr, IDC_HANDPOINT));  // before it exists: kept for its creation
  auto* late = new TWindow(&parent);
  ASSERT_TRUE(parent.Create());
  EXPECT_EQ(GetShownCursorId(*early), IDC_HANDPOINT);
  // A window that was given no cursor reports 0.
  EXPECT_EQ(GetShownCursorId(*late), 0);
  for (int id : {IDC_HANDFLAT, IDC_CROSS, IDC_ARROW}) {
    ASSERT_TRUE(late->SetCursor(nullptr, id));
    EXPECT_EQ(GetShownCursorId(*late), id);
  }
  EXPECT_FALSE(late->SetCursor(nullptr, 4242));  // no such cursor: the window keeps its own
  EXPECT_EQ(GetShownCursorId(*late), IDC_ARROW);
  // Unlike the unknown 4242, an id of 0 succeeds: it takes the window's own cursor away.
  ASSERT_TRUE(late->SetCursor(nullptr, 0));
  EXPECT_EQ(GetShownCursorId(*late), 0);
}

}  // namespace
