// The real program, headless, with two devices configured: it polls both, and whichever way a run
// ends (a restart after an abnormal end, or closing), that run's devices and their workers are gone
// before anything else starts.
#include <gtest/gtest.h>

#include <vector>

#include "AppFixture.h"
#include "plc/QORPLCArray.h"
#include "shell/OwlMain.h"
#include "shell/tav32App.h"
#include "support/CampServer.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"

#if defined(__SANITIZE_THREAD__)
// The real program paints its splash with Qt, whose raster engine hands work to Qt's own thread
// pool. Qt is not built for ThreadSanitizer, so the synchronisation inside it is invisible and its
// heap reuse looks like races: calls made from uninstrumented libraries are not checked. Every line
// of the program itself still is.
extern "C" const char* __tsan_default_options() {
  return "ignore_noninstrumented_modules=1";
}
#endif

namespace {

struct TRunSeen {
  std::vector<HWND> devices;
  bool earlierDevicesGone = false;
};
std::vector<TRunSeen> g_runs;

bool Reads(QORPLCArray& table, int32_t device, int32_t want) {
  QORResults r(256, 0);
  return table.Read(device, mtAnalog16, 1, r) && *r.GetLongPtr(0) == want;
}

// Once both devices show their PLC's value: notes the run, then ends it, the first with status 3
// (the restart question follows), the second by closing the main window (the exit question).
void WatchRun(HWND, UINT, UINT_PTR id, DWORD) {
  tav32App* app = GetTavApp();
  if (!app || !app->Devices || !Reads(*app->Devices, 0, 1234) || !Reads(*app->Devices, 1, -2)) return;
  KillTimer(nullptr, id);
  TRunSeen seen;
  seen.earlierDevicesGone = true;
  for (const TRunSeen& earlier : g_runs)
    for (HWND h : earlier.devices) seen.earlierDevicesGone = seen.earlierDevicesGone && !IsWindow(h);
  for (int32_t n : {0, 1}) seen.devices.push_back(app->Devices->GetDevice(n)->GetHandle());
  g_runs.push_back(seen);
  if (g_runs.size() == 1)
    PostQuitMessage(3);
  else
    app->GetMainWindow()->PostMessage(WM_CLOSE);
}

using tav32AppThreads = AppFixture;

TEST_F(tav32AppThreads, PollsBothDevicesAndEveryRunEndsItsOwn) {
  WriteDefaultPage();
  { TApplication warm("warm-up"); }  // the Qt side, so that the first timer can be set
  ModbusServer modbus;
  CampServer camp;
  modbus.SetRegister(0, 1234);
  camp.SetRegister(1, 0xFFFE);
  DeviceConfig m = LoopbackDevice("modbus/tcp", modbus.Service(), 1, 10, 10, 2000);
  DeviceConfig c = LoopbackDevice("camp/tcp", camp.Service(), 1, 10, 10, 2000);
  c.DeviceNumber = 1;
  ConfigureDevice(m);
  ConfigureDevice(c);

  g_runs.clear();
  SetTimer(nullptr, 0, 20, WatchRun);
  answer = [](const std::string& text) {
    if (text.starts_with("Tavrel status : 3")) SetTimer(nullptr, 0, 20, WatchRun);  // the restarted run
    return IDYES;
  };
  char arg0[] = "tavrel";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(OwlMain(1, argv), 0);

  ASSERT_EQ(g_runs.size(), 2u);
  EXPECT_TRUE(g_runs[1].earlierDevicesGone);  // the restart left no device of the first run
  for (const TRunSeen& run : g_runs)
    for (HWND h : run.devices) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(modbus.Connections(), 2u);  // one per run
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Tavrel status : 3\nDo you want to restart?");
  EXPECT_EQ(boxes[1].text, "Are you sure you want to exit ?");
}

}  // namespace
