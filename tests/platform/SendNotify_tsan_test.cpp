// SendNotifyMessage from other threads: posted, never waiting for the user-interface thread, each
// handled there once and in order.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Window.h"
#include "support/TempRegistry.h"

namespace {

constexpr UINT WM_NOTE = WM_USER + 9;

class TNotes : public TWindow {
 public:
  TNotes() : TWindow(nullptr, "notes") {}
  LRESULT EvNote(WPARAM w, LPARAM l) {
    seen[size_t(l)].push_back(int(w));
    return 0;
  }
  std::vector<int> seen[4];
  DECLARE_RESPONSE_TABLE(TNotes);
};
DEFINE_RESPONSE_TABLE1(TNotes, TWindow)
EV_MESSAGE(WM_NOTE, EvNote), END_RESPONSE_TABLE;

TEST(SendNotifyThreads, EveryThreadsNotesArriveOnceAndInOrder) {
  TempRegistry reg;
  TApplication app("Notes");
  TNotes w;
  ASSERT_TRUE(w.Create());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&w, t] {
      for (int i = 0; i < 200; ++i) SendNotifyMessage(w, WM_NOTE, WPARAM(i), LPARAM(t));
    });
  for (auto& t : threads) t.join();  // none waited for this thread, which pumped nothing
  ASSERT_TRUE(PumpMessages(
      [&] {
        for (auto& s : w.seen)
          if (s.size() < 200) return false;
        return true;
      },
      30000));
  std::vector<int> inOrder(200);
  for (int i = 0; i < 200; ++i) inOrder[size_t(i)] = i;
  for (auto& s : w.seen) EXPECT_EQ(s, inOrder);
}

}  // namespace
