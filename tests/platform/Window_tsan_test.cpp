#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/window/Application.h"
#include "platform/window/Window.h"
#include "support/TempRegistry.h"

namespace {

class TRecordingWindow : public TWindow {
 public:
  TRecordingWindow() : TWindow(nullptr, "before") {}
  void EvDestroy() { destroyedOn = std::this_thread::get_id(); }
  std::thread::id destroyedOn;
  DECLARE_RESPONSE_TABLE(TRecordingWindow);
};
DEFINE_RESPONSE_TABLE1(TRecordingWindow, TWindow)
EV_WM_DESTROY, END_RESPONSE_TABLE;

class WindowOnAnotherThread : public ::testing::Test {
 protected:
  void SetUp() override {
    win.Attr.W = 120, win.Attr.H = 80;
    ASSERT_TRUE(win.Create());
    win.Show(SW_SHOWNORMAL);
    PumpPendingMessages();
  }
  template <class F>
  void OnAnotherThread(F f) {
    std::thread(f).join();
  }

  TempRegistry reg;
  TApplication app{"threads"};
  TRecordingWindow win;
};

// Changes made on another thread reach the widget on the user-interface thread, in order; what
// that thread asks is answered from what the layer keeps.
TEST_F(WindowOnAnotherThread, ChangesPassToTheUiThreadInOrder) {
  TRect clientSeen;
  bool visibleSeen = false;
  OnAnotherThread([&] {
    clientSeen = win.GetClientRect();
    visibleSeen = win.IsWindowVisible();
    win.SetCaption("from a worker");
    win.MoveWindow(10, 20, 200, 100);
    win.EnableWindow(false);
    win.Show(SW_HIDE);
    win.Show(SW_SHOWNORMAL);  // the last word counts
  });
  EXPECT_EQ(clientSeen, TRect(0, 0, 120, 80));
  EXPECT_TRUE(visibleSeen);
  EXPECT_EQ(win.GetCaption(), "before");  // nothing ran on the worker
  EXPECT_TRUE(PumpMessages([&] { return win.GetCaption() == "from a worker"; }, 10000));
  PumpPendingMessages();
  EXPECT_EQ(win.GetClientRect(), TRect(0, 0, 200, 100));
  EXPECT_FALSE(win.IsWindowEnabled());
  EXPECT_TRUE(win.IsWindowVisible());
}

TEST_F(WindowOnAnotherThread, DestroyRunsOnTheUiThreadAndAGoneWindowIsLeftAlone) {
  HWND h = win.GetHandle();
  OnAnotherThread([&] { win.Destroy(); });
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(PumpMessages([&] { return !IsWindow(h); }, 10000));
  EXPECT_EQ(win.destroyedOn, std::this_thread::get_id());

  // Work passed on for a window that is gone by the time it would run is dropped.
  TRecordingWindow other;
  ASSERT_TRUE(other.Create());
  OnAnotherThread([&] {
    other.SetCaption("late");
    other.MoveWindow(0, 0, 50, 50);
  });
  other.Destroy();
  PumpPendingMessages();
  EXPECT_EQ(other.GetCaption(), "before");
  EXPECT_FALSE(other.IsCreated());
}

}  // namespace
