#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AppFixture.h"
#include "platform/base/Threads.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"

namespace {

class TReporter : public TThread {
 public:
  explicit TReporter(TStatusCode code) : code_(code) {}
  ~TReporter() override { WaitForExit(); }

 protected:
  int Run() override { return ::PostMessage(nullptr, WM_STATUSERROR, WPARAM(code_), 0) ? 0 : 1; }

 private:
  TStatusCode code_;
};

using StatusFromThreads = AppFixture;

// A worker reports a status code with no target window; the pane shows it on the user-interface
// thread, which also sounds the beep.
TEST_F(StatusFromThreads, APostedCodeReachesThePaneOnTheUserInterfaceThread) {
  tav32App app;
  TStatusMessage pane;
  app.StatusMessagePane = &pane;
  std::thread::id beepThread;
  SetMessageBeepHook([&](UINT) { beepThread = std::this_thread::get_id(); });
  TReporter reporter(17);
  ASSERT_NE(reporter.Start(), TThread::THandle{});
  EXPECT_EQ(reporter.WaitForExit(5000), WAIT_OBJECT_0);
  EXPECT_EQ(reporter.GetExitCode(), 0);
  EXPECT_TRUE(PumpMessages([&] { return pane.GetText() == "Device Error"; }, 5000));
  EXPECT_EQ(beepThread, std::this_thread::get_id());
  SetMessageBeepHook({});
}

}  // namespace
