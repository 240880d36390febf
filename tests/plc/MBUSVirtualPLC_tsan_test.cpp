#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "plc/MBUSVirtualPLC.h"
#include "support/BlackHole.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusFaultServer.h"
#include "support/ModbusServer.h"

namespace {

const ModbusFaultServer::Script kSilence{
    [](const std::string&) { return std::string(); }, {}, ScriptServer::After::Silence};

// Runs f on another thread and answers whether it came back within a generous bound (a hang
// detector, not a speed check).
template <class F>
bool ReturnsWhileBlocked(F f) {
  auto done = std::async(std::launch::async, f);
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready && done.get();
}

TEST(MBUSVirtualPLCThreads, StopEndsAWorkerBlockedInAReadAndNothingReconnects) {
  TDeviceHost host;
  ModbusFaultServer plc;
  plc.Push(kSilence);
  auto d =
      std::make_unique<MBUSVirtualPLC>(host.main, LoopbackDevice("modbus/tcp", plc.Service(), 1, 10, 10, 0));
  ASSERT_NE(d->Start(), 0u);
  ASSERT_TRUE(plc.Raw().WaitForReplies(1));  // the worker now waits for a reply that never comes
  // Stop's own wait is 500 ms, which a loaded machine may overrun: what counts is that the worker
  // ends at all, since with Timeout 0 only cutting the call short ends it.
  d->Stop();
  EXPECT_EQ(d->WaitForExit(10000), DWORD(WAIT_OBJECT_0));
  EXPECT_EQ(d->GetState(), dsStopped);
  EXPECT_EQ(d->GetStatus(), TThread::Finished);
  EXPECT_EQ(d->Start(), 0u);  // a stopped device stays stopped
  EXPECT_EQ(plc.Raw().Connections(), 1u);
  EXPECT_FALSE(WriteOf(*d, mtAnalog16, 1, 5));
}

TEST(MBUSVirtualPLCThreads, StopEndsAWorkerBlockedInAConnect) {
  TDeviceHost host;
  BlackHole hole;
  ASSERT_TRUE(hole.Ready());
  auto d =
      std::make_unique<MBUSVirtualPLC>(host.main, LoopbackDevice("modbus/tcp", hole.Service(), 1, 10, 10, 0));
  ASSERT_NE(d->Start(), 0u);
  ASSERT_TRUE(WaitUntil([&] { return d->GetState() == dsConnecting; }));
  d->Stop();
  EXPECT_EQ(d->WaitForExit(10000), DWORD(WAIT_OBJECT_0));  // the connect was cut short
  EXPECT_EQ(d->GetState(), dsStopped);
  EXPECT_EQ(d->GetStatus(), TThread::Finished);
}

// The worker blocked in a write to a PLC that fell silent (Timeout 0: no time-out at all): the
// user interface still queues at once, and what it queued is not sent over the next connection.
TEST(MBUSVirtualPLCThreads, WritesNeverWaitForTheNetworkNorOutliveTheConnection) {
  TDeviceHost host;
  TManualClock clock;
  auto silent = std::make_unique<ModbusFaultServer>();
  TSteppedDevice<MBUSVirtualPLC> d(host.main,
                                   LoopbackDevice("modbus/tcp", silent->Service(), 1, 10, 1000, 0));
  d.Begin();
  d.Step();
  clock.Advance(1000);
  d.Step();
  ASSERT_TRUE(ReadOf(d, mtAnalog16, 1).value == 0);
  silent->Push(kSilence);  // for the write: the scan's read has been answered
  ASSERT_TRUE(WriteOf(d, mtAnalog16, 1, 11));
  std::thread worker([&] { d.Step(); });
  ASSERT_TRUE(WaitUntil([&] { return silent->Requests().size() == 2; }));

  EXPECT_TRUE(ReturnsWhileBlocked([&] { return WriteOf(d, mtAnalog16, 2, 22); }));
  EXPECT_TRUE(ReturnsWhileBlocked([&] {
    QORResults r(256, 0);
    *r.GetLongPtr(0) = 1;
    return d.WriteBit(mtDigital, 3, 0, r) && *r.GetLongPtr(0) == 1;
  }));
  EXPECT_TRUE(ReturnsWhileBlocked([&] { return ReadOf(d, mtAnalog16, 3).ok; }));

  silent.reset();  // the connection goes down under the blocked write
  worker.join();
  EXPECT_EQ(d.GetState(), dsSocketError);

  ModbusFaultServer next;
  d.SetPort(next.Service());
  d.Step();  // reconnects
  ASSERT_EQ(d.GetState(), dsRunning);
  clock.Advance(1000);
  d.Step();
  d.Step();
  EXPECT_EQ(DecodeModbus(next.Requests()), std::vector<ModbusRequest>{ModbusRead(0, 10)});
}

TEST(MBUSVirtualPLCThreads, RunningDeviceServesReadersWritersAndTicksTogether) {
  TDeviceHost host;
  ModbusServer plc;
  auto d = std::make_unique<MBUSVirtualPLC>(host.main,
                                            LoopbackDevice("modbus/tcp", plc.Service(), 1, 250, 10, 2000));
  ASSERT_NE(d->Start(), 0u);
  ASSERT_TRUE(WaitUntil([&] { return ReadOf(*d, mtStatus, TDeviceStatistics::GoodTransactions).value > 0; }));

  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread refresh([&] {
    QORResults r(256, 0);
    while (!done) {
      if (d->Read(mtAnalog16, 5, r)) ++reads;
      d->ReadBit(mtDigital, 6, 2, r);
      d->Read(mtAnalog32, 100, r);
      d->Read(mtStatus, 9, r);
    }
  });
  for (int v = 1; v <= 20; ++v) {
    ASSERT_TRUE(WriteOf(*d, mtAnalog16, 5, v));
    QORResults bit(256, 0);
    *bit.GetLongPtr(0) = v % 2;
    d->WriteBit(mtDigital, 6, 2, bit);
    d->SendMessage(WM_TIMER, 0);
    PumpPendingMessages();
  }
  EXPECT_TRUE(WaitUntil([&] { return plc.Register(4) == 20; }));
  EXPECT_TRUE(WaitUntil([&] { return ReadOf(*d, mtAnalog16, 5).value == 20; }));
  EXPECT_TRUE(WaitUntil([&] { return ReadOf(*d, mtAnalog16, 6).value == 0; }));
  done = true;
  refresh.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), 0);
  d.reset();  // destroyed while running: the destructor ends the worker first
}

}  // namespace
