/*
 * Checks that closing a socket on one thread ends a receive, connect or accept blocked on it in
 * another, and that four threads can open and close sockets at once. CloseDuring does the shared
 * work: it starts the call on a new thread, waits until that thread is blocked in the expected
 * system call, closes the socket and hands back the call's result with its error number. The
 * blocking tests expect SOCKET_ERROR with WSAEINTR.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/base/Threads.h"
#include "platform/net/WinSock.h"
#include "support/BlackHole.h"
#include "support/ScriptServer.h"
#include "support/ThreadProbe.h"
#include "support/WinSockFixture.h"

namespace {

class WinSockCloseTest : public WinSockFixture {
 protected:
  // Runs call on another thread, closes s once the call is blocked in the kernel (in the system
  // call `blocking`), and returns the call's result and error number.
  template <typename Call>
  std::pair<int, int> CloseDuring(SOCKET s, BlockingCall blocking, Call call) {
    // Zero means the worker has not started; the id must be known before WaitUntilBlockedIn can
    // watch that thread.
    std::atomic<int32_t> tid{0};
    std::pair<int, int> out{0, 0};
    TEventSemaphore done(true, false);
    std::thread t([&] {
      tid = CurrentThreadId();
      out.first = call();
      // Read on the worker, right after the call, because the error number belongs to the thread
      // that made the call.
      out.second = WSAGetLastError();
      done.Set();
    });
    while (tid == 0) std::this_thread::yield();
    EXPECT_TRUE(WaitUntilBlockedIn(tid, blocking));
    EXPECT_EQ(closesocket(s), 0);
    // The woken call has five seconds to come back. out is read only after join, so the two
    // threads never use it at once.
    EXPECT_EQ(WaitFor(done, 5000), WAIT_OBJECT_0);
    t.join();
    return out;
  }
};

TEST_F(WinSockCloseTest, CloseWakesABlockedReceive) {
  ScriptServer silent([](const std::string& in, size_t) {
    // An empty reply followed by Silence leaves recv with nothing to return, so it blocks until
    // the close.
    return ScriptServer::Reply{in.size(), "", {}, ScriptServer::After::Silence};
  });
  for (int round = 0; round < 20; ++round) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = LoopbackAddress(silent.Port());
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    auto r = CloseDuring(s, BlockingCall::Receive, [s] {
      char c;
      return recv(s, &c, 1, 0);
    });
    EXPECT_EQ(r.first, SOCKET_ERROR);
    EXPECT_EQ(r.second, WSAEINTR);
  }
}

TEST_F(WinSockCloseTest, CloseWakesABlockedConnect) {
  BlackHole hole;
  ASSERT_TRUE(hole.Ready());
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  auto r = CloseDuring(s, BlockingCall::Poll, [&] {
    sockaddr_in sa = LoopbackAddress(hole.Port());
    return connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  });
  EXPECT_EQ(r.first, SOCKET_ERROR);
  EXPECT_EQ(r.second, WSAEINTR);
}

TEST_F(WinSockCloseTest, CloseWakesABlockedAccept) {
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa = LoopbackAddress(0);
  ASSERT_EQ(bind(l, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(l, 1), 0);
  // accept returns a socket and not a status, so INVALID_SOCKET is turned into SOCKET_ERROR to fit
  // the pair of ints.
  auto r = CloseDuring(l, BlockingCall::Accept,
                       [l] { return accept(l, nullptr, nullptr) == INVALID_SOCKET ? SOCKET_ERROR : 0; });
  EXPECT_EQ(r.first, SOCKET_ERROR);
  EXPECT_EQ(r.second, WSAEINTR);
}

TEST_F(WinSockCloseTest, SocketsOpenAndCloseFromManyThreads) {
  ScriptServer echo([](const std::string& in, size_t) {
    return ScriptServer::Reply{in.size(), in, {}, ScriptServer::After::Keep};
  });
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        if (s == INVALID_SOCKET) ++failures;
        closesocket(s);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
