#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "plc/kvTTCPsock.h"
#include "support/BlackHole.h"
#include "support/TempRegistry.h"

namespace {

// A connect on a worker thread, closed from this thread while it is blocked.
int32_t ConnectClosedMidway(kvTTCPsock& t, const char* host, const char* service, bool cancel) {
  TEventSemaphore done(true, false);
  std::atomic<int32_t> result{1};
  std::thread worker([&] {
    result = t.Connect(host, service);
    done.Set();
  });
  EXPECT_EQ(WaitFor(done, 100), WAIT_TIMEOUT);  // blocked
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
  WSASetHostResolver([release](const char*, std::vector<uint32_t>*) {
    WaitFor(*release, 10000);
    return WSAHOST_NOT_FOUND;
  });
  {
    kvTTCPsock t(nullptr, 0, 0x0101);
    EXPECT_EQ(ConnectClosedMidway(t, "slow-name", "502", false), -1);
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
    EXPECT_EQ(ConnectClosedMidway(t, "127.0.0.1", hole.Service().c_str(), cancel), -1);
    EXPECT_EQ(t.Socket(), INVALID_SOCKET);
    EXPECT_EQ(t.IsCancelled(), cancel);
  }
}

}  // namespace
