// The real program ended by a session's signal while it polls a device: it ends as an accepted
// close does (devices stopped: the PLC sees the connection closed; nothing asked), with status 0.
// Under AddressSanitizer a leak at the end would change the status too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "AppFixture.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"
#include "support/ProgramRun.h"

namespace {

using ProcessEndTest = AppFixture;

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
    ASSERT_TRUE(WaitUntil([&] { return plc.Requests() >= 3; }, 60000)) << run.Output();
    EXPECT_EQ(plc.Closed(), 0u);
    ASSERT_TRUE(run.Signal(signal));
    int status = run.Wait(60000);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "")
                                   << run.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.Output();
    EXPECT_TRUE(WaitUntil([&] { return plc.Closed() == 1; })) << "the device was not stopped";
    EXPECT_EQ(plc.Connections(), 1u);
  }
}

}  // namespace
