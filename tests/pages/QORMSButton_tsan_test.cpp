// The multistate button's window told its state from another thread (the refresh thread's part):
// a store and an invalidation, drawn on the user-interface thread.
#include <gtest/gtest.h>

#include <thread>

#include "pages/QORMSButton.h"
#include "pages/TButtonStyles.h"
#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

TEST(QORMSButtonThreads, StatesFromAnotherThreadAreDrawnOnTheUserInterfaceThread) {
  TempRegistry reg;
  TApplication app("States");
  TWindow view(nullptr, "view");
  QORButtonData data;
  data.FaceStyle = FaceNone;
  data.BackgroundColor = RGB(10, 20, 30);
  auto* b = new QORMSButton(&view, 0x7200, nullptr, data, 0, 0, 40, 20);
  ASSERT_TRUE(view.Create());
  view.Show(SW_SHOW);
  std::thread refresh([b] {
    for (int i = 0; i < 500; ++i) b->SetState(i % 4);
  });
  refresh.join();
  EXPECT_EQ(b->GetCurrentImage(), 3);
  ASSERT_TRUE(PumpMessages([&] { return b->GetBufferPixel(5, 5) == RGB(10, 20, 30); }, 30000));
}

}  // namespace
