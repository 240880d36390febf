#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "plc/kvTTCPsock.h"
#include "support/BlackHole.h"
#include "support/TempRegistry.h"
#include "support/ThreadProbe.h"

namespace {

// A connect on a worker thread, closed from this thread once blocked(worker's thread id) says it
// is blocked.
int32_t ConnectClosedMidway(kvTTCPsock& t, const char* host, const char* service, bool cancel,
                            const std::function<bool(int32_t)>& blocked) {
  TEventSemaphore done(true, false);
  std::atomic<int32_t> result{1}, tid{0};
  std::thread worker([&] {
    tid = CurrentThreadId();
    result = t.Connect(host, service);
    done.Set();
  });
  while (tid == 0) std::this_thread::yield();
  EXPECT_TRUE(blocked(tid));
  EXPECT_EQ(WaitFor(done, 0), WAIT_TIMEOUT);
  if (cancel)
    t.Cancel();
  else
    t.CloseSocket();
  EXPECT_EQ(WaitFor(done, 5000), WAIT_OBJECT_0);
  worker.join();
  return result;
}

TEST(kvTWinsockStop, CloseEndsAConnectBlockedInTheNameLookUp) {
  TempRegistry registry;
  // The look-up thread outlives the abandoned wait: it owns what it waits on.
  auto release = std::make_shared<TEventSemaphore>(true, false);
  auto entered = std::make_shared<TEventSemaphore>(true, false);
  WSASetHostResolver([release, entered](const char*, std::vector<uint32_t>*) {
    entered->Set();  // the connect is past its start and waits for the look-up
    WaitFor(*release, 10000);
    return WSAHOST_NOT_FOUND;
  });
  {
    kvTTCPsock t(nullptr, 0, 0x0101);
    EXPECT_EQ(ConnectClosedMidway(t, "slow-name", "502", false,
                                  [&](int32_t) { return WaitFor(*entered, 5000) == WAIT_OBJECT_0; }),
              -1);
    EXPECT_EQ(t.Socket(), INVALID_SOCKET);
  }
  release->Set();
  WSASetHostResolver(nullptr);
}

TEST(kvTWinsockStop, CloseOrCancelEndsABlockedConnect) {
  TempRegistry registry;
  BlackHole hole;
  ASSERT_TRUE(hole.Ready());
  for (bool cancel : {false, true}) {
    kvTTCPsock t(nullptr, 0, 0x0101);
    EXPECT_EQ(ConnectClosedMidway(t, "127.0.0.1", hole.Service().c_str(), cancel,
                                  [](int32_t tid) { return WaitUntilBlockedIn(tid, BlockingCall::Poll); }),
              -1);
    EXPECT_EQ(t.Socket(), INVALID_SOCKET);
    EXPECT_EQ(t.IsCancelled(), cancel);
  }
}

}  // namespace
