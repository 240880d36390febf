// The real program ended by a session's signal while it polls a device: it ends as an accepted
// close does (devices stopped: the PLC sees the connection closed; nothing asked), with status 0.
// Under AddressSanitizer a leak at the end would change the status too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AppFixture.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"
#include "support/ProgramRun.h"

namespace {

using ProcessEndTest = AppFixture;

// Polls pred until it holds or the time is over; no message loop needed (the program runs apart).
bool Within(const std::function<bool()>& pred, int timeoutMs = 30000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(ProcessEndTest, SessionSignalsEndThePollingProgramLikeAnAcceptedClose) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ModbusServer plc;
    WriteDefaultPage();  // the program starts showing its page, no box about a missing one
    {
      tav32App app;
      DeviceConfig device = LoopbackDevice("modbus/tcp", plc.Service(), 1, 10, 100, 2000);
      device.DeviceNumber = 0;
      ConfigureDevice(device);
    }
    TProgramRun run({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data"});
    ASSERT_GT(run.Pid(), 0);
    ASSERT_TRUE(Within([&] { return plc.Requests() >= 3; }, 60000)) << run.Output();
    EXPECT_EQ(plc.Closed(), 0u);
    ASSERT_TRUE(run.Signal(signal));
    int status = run.Wait(60000);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "")
                                   << run.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.Output();
    EXPECT_TRUE(Within([&] { return plc.Closed() == 1; })) << "the device was not stopped";
    EXPECT_EQ(plc.Connections(), 1u);
  }
}

// A signal while a question is open (here the start's report of a settings file it cannot read)
// closes it unanswered and ends the run the same way; the file stays as it was.
TEST_F(ProcessEndTest, ASignalWhileAMessageBoxWaitsEndsTheRunWithoutAnAnswer) {
  const std::string bad = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\ngarbage\n";
  reg.Write(bad);
  TProgramRun run({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data"});
  ASSERT_GT(run.Pid(), 0);
  // the report goes to standard error as the box opens
  ASSERT_TRUE(Within([&] { return run.Output().find("line 3") != std::string::npos; }, 60000))
      << run.Output();
  ASSERT_TRUE(run.Signal(SIGTERM));
  int status = run.Wait(60000);
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFEXITED(status)) << run.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << run.Output();
  EXPECT_EQ(reg.Read(), bad);
}

}  // namespace
