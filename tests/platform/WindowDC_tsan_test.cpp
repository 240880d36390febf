// Contexts on a window from another thread: only while that thread holds the message-loop lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/Threads.h"
#include "platform/gdi/DC.h"
#include "support/WindowTestSupport.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255);

class WindowDCThreads : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    child_ = Child(40, 30);
    child_->Invalidate(true);
    child_->UpdateWindow();
    ASSERT_TRUE(PumpMessages([&] { return child_->GetBufferPixel(39, 29) == kWhite; }, 5000));
  }
  TWindow* child_ = nullptr;
};

TEST_F(WindowDCThreads, AThreadWithoutTheLockGetsAnInvalidContext) {
  HWND h = child_->GetHandle();
  bool valid = true, drew = true;
  std::thread t([&] {
    TClientDC dc(h);
    valid = dc.IsValid();
    TBrush red(kRed);
    drew = dc.FillRect(TRect(0, 0, 10, 10), red);
  });
  t.join();
  EXPECT_FALSE(valid);
  EXPECT_FALSE(drew);
  EXPECT_EQ(child_->GetBufferPixel(5, 5), kWhite);
}

TEST_F(WindowDCThreads, AThreadHoldingTheLockDrawsAndTheBufferIsShown) {
  HWND h = child_->GetHandle();
  bool valid = false, afterRelease = true;
  std::thread t([&] {
    GetMessageLoopMutex().Acquire();
    {
      TClientDC dc(h);
      valid = dc.IsValid();
      TBrush red(kRed);
      dc.FillRect(TRect(0, 0, 10, 10), red);
    }
    TClientDC kept(h);
    GetMessageLoopMutex().Release();
    afterRelease = kept.InvertRect(TRect(0, 0, 40, 30));  // the lock is gone: refused
  });
  t.join();
  EXPECT_TRUE(valid);
  EXPECT_FALSE(afterRelease);
  PumpPendingMessages();
  EXPECT_EQ(child_->GetBufferPixel(5, 5), kRed);
  EXPECT_EQ(child_->GetBufferPixel(20, 20), kWhite);
}

TEST_F(WindowDCThreads, UiThreadAndARefreshThreadDrawInTurn) {
  HWND h = child_->GetHandle();
  std::atomic<bool> stop{false};
  std::thread refresh([&] {
    while (!stop) {
      TMutex::Lock lock(GetMessageLoopMutex());
      TClientDC dc(h);
      dc.InvertRect(TRect(0, 0, 20, 30));
      dc.InvertRect(TRect(0, 0, 20, 30));
      TFont font("Arial", -8);  // text from the refresh thread, as the value links draw it
      dc.SelectObject(font);
      dc.TextOut(0, 0, "1");
      dc.RestoreFont();
    }
  });
  for (int i = 0; i < 200; ++i) {
    TClientDC dc(h);  // the user-interface thread takes the lock for the context's life
    ASSERT_TRUE(dc.IsValid());
    dc.InvertRect(TRect(10, 0, 40, 30));
    dc.InvertRect(TRect(10, 0, 40, 30));
    PumpPendingMessages();
  }
  stop = true;
  refresh.join();
  EXPECT_EQ(child_->GetBufferPixel(15, 15), kWhite);
}

// A context that ends after its thread let the lock go may end while the user-interface thread
// deletes the window: ending it must not reach the window object, only its handle.
TEST_F(WindowDCThreads, AContextEndingAfterTheLockWentNeverTouchesAWindowBeingDeleted) {
  for (int round = 0; round < 300; ++round) {
    TWindow* doomed = Child(20, 20);
    HWND h = doomed->GetHandle();
    std::atomic<int> phase{0};
    std::thread t([&] {
      auto* dc = [&] {
        TMutex::Lock lock(GetMessageLoopMutex());
        return new TClientDC(h);
      }();
      phase = 1;
      while (phase.load() != 2) std::this_thread::yield();
      delete dc;  // while the window goes
    });
    while (phase.load() != 1) std::this_thread::yield();
    phase = 2;
    delete doomed;
    t.join();
  }
  PumpPendingMessages();
}

}  // namespace
