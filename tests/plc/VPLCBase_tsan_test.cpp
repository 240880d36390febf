#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/window/Application.h"
#include "plc/MBusTCP.h"
#include "plc/QORResults.h"
#include "plc/VPLCBase.h"
#include "support/BlackHole.h"
#include "support/ScriptServer.h"
#include "support/TempRegistry.h"
#include "support/ThreadProbe.h"

namespace {

constexpr UINT WM_SOCKETNOTIFY_TEST = WM_USER + 255;

// A device whose step is the test's: it talks through a real client that Stop cancels.
class TestDevice : public VPLCBase {
 public:
  using Step = std::function<void(TestDevice&)>;
  TestDevice(TWindow* parent, Step step) : VPLCBase(parent), step_(std::move(step)) {}
  ~TestDevice() override { EndWorker(); }

  bool Read(TMemoryType, int32_t, QORResults&) override { return false; }
  bool Write(TMemoryType, int32_t, QORResults&) override { return false; }
  bool ReadBit(TMemoryType, int32_t, uint8_t, QORResults&) override { return false; }
  bool WriteBit(TMemoryType, int32_t, uint8_t, QORResults&) override { return false; }
  void Poll() override {
    int n = ++steps;
    if (n == 1) firstStep.Set();
    if (n == 4) fourSteps.Set();
    step_(*this);
  }

  MBusTCP client{GetHandle(), WM_SOCKETNOTIFY_TEST, 0x0101};
  QORResults buffer{400, 1};
  std::atomic<int> steps{0};
  TEventSemaphore firstStep{true, false}, fourSteps{true, false};
  using VPLCBase::IsStopping;

 protected:
  void CancelCalls() override { client.Cancel(); }

 private:
  Step step_;
};

class VPLCBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = new TWindow(nullptr, "Main");
    app_.SetMainWindow(main_);
    ASSERT_TRUE(main_->Create());
  }
  std::unique_ptr<TestDevice> Started(TestDevice::Step step) {
    auto d = std::make_unique<TestDevice>(main_, std::move(step));
    EXPECT_NE(d->Start(), TThread::THandle(0));
    return d;
  }
  // Stops d; its worker must end. The bound is generous: a loaded machine may overrun Stop's own
  // 500 ms wait, while a worker the stop fails to wake never ends (the calls have no time-out).
  static void ExpectStopEndsWorker(TestDevice& d) {
    d.Stop();
    EXPECT_EQ(d.WaitForExit(10000), WAIT_OBJECT_0);
  }
  // Stops d while its worker is inside a step (blocked in a socket call).
  void ExpectStopEndsBlockedStep(TestDevice& d, TEventSemaphore& blocked) {
    ASSERT_EQ(WaitFor(blocked, 5000), WAIT_OBJECT_0);
    ExpectStopEndsWorker(d);
    EXPECT_EQ(d.GetStatus(), TThread::Finished);
    EXPECT_EQ(d.GetState(), dsStopped);
  }
  TempRegistry registry_;
  TApplication app_{"Test"};
  TWindow* main_ = nullptr;
};

ScriptServer::Handler Silent() {
  return [](const std::string& in, size_t) {
    return ScriptServer::Reply{in.size(), "", {}, ScriptServer::After::Silence};
  };
}

// A step that connects once and then waits in a receive that only a close can end; blocked is
// set just before the receive, with the worker's thread id in tid when asked for.
TestDevice::Step BlockInReceive(ScriptServer& silent, TEventSemaphore& blocked,
                                std::atomic<int32_t>* tid = nullptr) {
  return [&silent, &blocked, tid](TestDevice& self) {
    if (self.client.Socket() == INVALID_SOCKET &&
        self.client.Connect("127.0.0.1", silent.Service().c_str()) != 0)
      return;
    if (tid) *tid = CurrentThreadId();
    blocked.Set();
    self.client.ReadRegisters(self.buffer, 1, 1, 100, 0);  // no time-out
  };
}

TEST_F(VPLCBaseTest, DeviceIsAHiddenChildOfTheMainWindow) {
  TestDevice d(main_, [](TestDevice&) {});
  EXPECT_TRUE(d.IsCreated());
  EXPECT_EQ(d.GetParent(), main_);
  EXPECT_FALSE(d.IsWindowVisible());
  EXPECT_EQ(d.GetStyle() & WS_CHILD, WS_CHILD);
  EXPECT_EQ(d.GetState(), dsCreated);
  EXPECT_EQ(d.GetWorker(), TThread::THandle(0));
}

TEST_F(VPLCBaseTest, StoppingANeverStartedDeviceIsImmediateAndFinal) {
  TestDevice d(main_, [](TestDevice&) {});
  EXPECT_TRUE(d.Stop());
  EXPECT_TRUE(d.CanClose());
  EXPECT_EQ(d.Start(), TThread::THandle(0));  // a stopped device never starts
  EXPECT_EQ(d.steps, 0);
}

TEST_F(VPLCBaseTest, StartAndStopManyTimesInARow) {
  for (int i = 0; i < 40; ++i) {
    auto d = Started([](TestDevice&) {});
    ASSERT_EQ(WaitFor(d->firstStep, 5000), WAIT_OBJECT_0);
    ExpectStopEndsWorker(*d);
    EXPECT_EQ(d->GetState(), dsStopped);
    EXPECT_TRUE(d->CanClose());  // the worker has ended: at once
  }
}

TEST_F(VPLCBaseTest, AStepThatThrowsDoesNotEndTheWorker) {
  auto d = Started([](TestDevice& self) {
    if (self.steps <= 2) throw std::runtime_error("step failed");
  });
  ASSERT_EQ(WaitFor(d->fourSteps, 5000), WAIT_OBJECT_0);
  ExpectStopEndsWorker(*d);
}

// The stop comes once the worker is in the kernel's receive (the thread probe shows it), not just
// about to call it.
TEST_F(VPLCBaseTest, StopEndsAWorkerBlockedInAReceive) {
  ScriptServer silent(Silent());
  for (int i = 0; i < 5; ++i) {
    TEventSemaphore blocked(true, false);
    std::atomic<int32_t> tid{0};
    auto d = Started(BlockInReceive(silent, blocked, &tid));
    ASSERT_EQ(WaitFor(blocked, 5000), WAIT_OBJECT_0);
    ASSERT_TRUE(WaitUntilBlockedIn(tid, BlockingCall::Receive, 10000));
    ExpectStopEndsBlockedStep(*d, blocked);
  }
}

TEST_F(VPLCBaseTest, StopEndsAWorkerBlockedInAConnect) {
  BlackHole hole;
  ASSERT_TRUE(hole.Ready());
  TEventSemaphore blocked(true, false);
  auto d = Started([&](TestDevice& self) {
    blocked.Set();
    self.client.Close();
    self.client.Connect("127.0.0.1", hole.Service().c_str());
  });
  ExpectStopEndsBlockedStep(*d, blocked);
}

TEST_F(VPLCBaseTest, StopEndsAWorkerBlockedInANameLookUp) {
  auto release = std::make_shared<TEventSemaphore>(true, false);
  WSASetHostResolver([release](const char*, std::vector<uint32_t>*) {
    WaitFor(*release, 10000);
    return WSAHOST_NOT_FOUND;
  });
  TEventSemaphore blocked(true, false);
  auto d = Started([&](TestDevice& self) {
    blocked.Set();
    self.client.Connect("plc-behind-slow-dns", "502");
  });
  ExpectStopEndsBlockedStep(*d, blocked);
  release->Set();
  WSASetHostResolver(nullptr);
}

// A step under way when the device stops does not connect afterwards.
TEST_F(VPLCBaseTest, AStoppedDeviceStartsNoNewConnection) {
  ScriptServer server(Silent());
  TEventSemaphore inStep(true, false), go(true, false);
  std::atomic<int32_t> connectResult{1};
  auto d = Started([&](TestDevice& self) {
    inStep.Set();
    WaitFor(go, 10000);
    connectResult = self.client.Connect("127.0.0.1", server.Service().c_str());
  });
  ASSERT_EQ(WaitFor(inStep, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(d->Stop());  // the step outlasts the wait
  EXPECT_TRUE(d->IsStopping());
  go.Set();
  EXPECT_EQ(d->WaitForExit(5000), WAIT_OBJECT_0);
  EXPECT_EQ(connectResult, -1);
  EXPECT_EQ(d->client.Socket(), INVALID_SOCKET);
  EXPECT_EQ(server.Connections(), 0u);
}

// Stop gives up after 500 ms; the destructor still waits for the step, which uses the device.
TEST_F(VPLCBaseTest, DestructionWaitsForAStepThatOutlastedTheStop) {
  TEventSemaphore inStep(true, false), go(true, false);
  std::atomic<bool> stepEnded{false};
  auto d = Started([&](TestDevice& self) {
    inStep.Set();
    WaitFor(go, 10000);
    self.buffer.GetLongPtr(0)[0] = 1;  // the device is still alive
    stepEnded = true;
  });
  ASSERT_EQ(WaitFor(inStep, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(d->Stop());
  std::thread releaser([&] {
    Sleep(100);  // let the destruction begin first; it must wait either way
    go.Set();
  });
  d.reset();
  EXPECT_TRUE(stepEnded);
  releaser.join();
}

TEST_F(VPLCBaseTest, CanCloseEndsARunningWorkerAndNeverRefuses) {
  ScriptServer silent(Silent());
  TEventSemaphore blocked(true, false);
  auto d = Started(BlockInReceive(silent, blocked));
  ASSERT_EQ(WaitFor(blocked, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(d->CanClose());
  EXPECT_EQ(d->GetStatus(), TThread::Finished);
}

TEST_F(VPLCBaseTest, ManyBusyDevicesStopTogether) {
  ScriptServer silent(Silent());
  std::vector<std::unique_ptr<TestDevice>> devices;
  std::vector<std::unique_ptr<TEventSemaphore>> blocked;
  for (int i = 0; i < 8; ++i) {
    blocked.push_back(std::make_unique<TEventSemaphore>(true, false));
    devices.push_back(Started(BlockInReceive(silent, *blocked.back())));
  }
  for (auto& b : blocked) ASSERT_EQ(WaitFor(*b, 5000), WAIT_OBJECT_0);
  for (auto& d : devices) ExpectStopEndsWorker(*d);
  devices.clear();
}

}  // namespace
