/*
 * Runs the WinSock calls, mostly against loopback servers, and checks both their results and the
 * numbers from WSAGetLastError. A typical test starts a ScriptServer with a handler, connects
 * through Connected and drives the exchange from the client side. Sockets listed in open_ are
 * closed by TearDown, so a test that closes one itself must take it off the list. The start-up
 * test stands outside the fixture because it counts WSAStartup and WSACleanup calls itself.
 */
#include "platform/net/WinSock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/base/Threads.h"
#include "support/BlackHole.h"
#include "support/ScriptServer.h"
#include "support/TempRegistry.h"
#include "support/WinSockFixture.h"

namespace {

class WinSockTest : public WinSockFixture {
 protected:
  void TearDown() override {
    // Closed before the base class takes down what the sockets depend on.
    for (SOCKET s : open_) closesocket(s);
    WinSockFixture::TearDown();
  }
  SOCKET Connected(uint16_t port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    // Listed before connecting, so TearDown closes the socket even when connect fails. The checks
    // here are EXPECT because ASSERT cannot be used in a function that returns a value.
    open_.push_back(s);
    sockaddr_in sa = LoopbackAddress(port);
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0) << WSAGetLastError();
    return s;
  }
  static int SetDword(SOCKET s, int option, DWORD ms) {
    return setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char*>(&ms), sizeof ms);
  }
  std::vector<SOCKET> open_;
};

ScriptServer::Handler Echo() {
  return [](const std::string& in, size_t) {
    return ScriptServer::Reply{in.size(), in, {}, ScriptServer::After::Keep};
  };
}

// Sends the given bytes, none by default, and then ends as asked. The tests that want a reset or a
// close send one byte first to set this off. Both arguments are captured by copy, so the handler
// can outlive this call.
ScriptServer::Handler ThenEnd(ScriptServer::After after, std::string bytes = "") {
  return [after, bytes](const std::string& in, size_t) {
    return ScriptServer::Reply{in.size(), bytes, {}, after};
  };
}

TEST(WinSockStartup, CallsFailUntilStartedAndAfterTheLastCleanup) {
  TempRegistry registry;
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  WSADATA d{};
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
  EXPECT_EQ(d.wVersion, 0x0101);
  // Starts are counted: 2 here, 1 after the first WSACleanup, so a socket can still be made, and 0
  // after the second. A third cleanup has nothing to undo and fails.
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
  EXPECT_EQ(WSACleanup(), 0);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);  // still started once
  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  // The major version is in the low byte, so this asks for version 0.9.
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &d), WSAVERNOTSUPPORTED);
}

TEST_F(WinSockTest, LookUpsKeepTheirRecordsPerThread) {
  servent* se = getservbyname("http", "tcp");
  ASSERT_NE(se, nullptr);
  // The port is stored in network byte order and must be converted before it is compared.
  EXPECT_EQ(ntohs(u_short(se->s_port)), 80);
  EXPECT_STREQ(se->s_proto, "tcp");
  for (const char* none : {"no-such-service", "502", "80"}) {  // a port number is no service name
    // Cleared on each turn, so WSANO_DATA must come from this call and not from the one before.
    WSASetLastError(0);
    EXPECT_EQ(getservbyname(none, "tcp"), nullptr) << none;
    EXPECT_EQ(WSAGetLastError(), WSANO_DATA) << none;
  }
  for (int round = 0; round < 2; ++round) {  // the second answer is the one kept from the first
    protoent* pe = getprotobyname("udp");
    ASSERT_NE(pe, nullptr);
    EXPECT_EQ(pe->p_proto, 17);
    EXPECT_STREQ(pe->p_name, "udp");
  }
  EXPECT_EQ(getprotobyname("nonsense"), nullptr);
  hostent* he = gethostbyname("127.0.0.1");
  ASSERT_NE(he, nullptr);
  ASSERT_NE(he->h_addr_list[0], nullptr);
  in_addr a;
  // The list holds plain byte pointers, so the four address bytes are copied out instead of
  // casting the pointer.
  std::memcpy(&a, he->h_addr_list[0], 4);
  EXPECT_STREQ(inet_ntoa(a), "127.0.0.1");
  EXPECT_EQ(he->h_addr_list[1], nullptr);
  he = gethostbyname("localhost");
  ASSERT_NE(he, nullptr);
  std::memcpy(&a, he->h_addr_list[0], 4);
  // Only the first octet is compared, since all of 127.x.x.x is loopback.
  EXPECT_EQ(ntohl(a.s_addr) >> 24, 127u);
  EXPECT_EQ(inet_addr("10.1.2.3"), htonl(0x0A010203));
  EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
}

TEST_F(WinSockTest, ResolverErrorsAndTimeOutsAreWinSockNumbers) {
  // Stands in for real name resolution: it returns 0 with addresses added, or an error number. The
  // name "slow" takes 300 ms, long enough to outlast the limit used below.
  WSASetHostResolver([](const char* name, std::vector<uint32_t>* out) {
    if (std::strcmp(name, "plc-a") == 0) {
      out->push_back(inet_addr("192.168.0.7"));
      return 0;
    }
    if (std::strcmp(name, "slow") == 0) Sleep(300);
    return WSAHOST_NOT_FOUND;
  });
  hostent* he = gethostbyname("plc-a");
  ASSERT_NE(he, nullptr);
  uint32_t addr;
  std::memcpy(&addr, he->h_addr_list[0], 4);
  EXPECT_EQ(addr, inet_addr("192.168.0.7"));
  EXPECT_EQ(gethostbyname("unknown"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  // The 20 ms limit runs out while the resolver still sleeps. The caller gets WSATRY_AGAIN, but
  // the look-up itself goes on.
  EXPECT_EQ(WSALookUpHost("slow", nullptr, 20), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSATRY_AGAIN);
  // Manual-reset and already set, so the wait is broken off at once.
  TEventSemaphore abort(true, true);
  EXPECT_EQ(WSALookUpHost("slow", &abort), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAEINTR);
  EXPECT_EQ(gethostbyname("slow"), nullptr);  // joins the look-up still in flight
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  // The resolver is shared by later look-ups, so it is taken away before the next test.
  WSASetHostResolver(nullptr);
}

TEST_F(WinSockTest, SendAndReceiveWithErrorNumbersFromErrno) {
  ScriptServer echo(Echo());
  SOCKET s = Connected(echo.Port());
  EXPECT_EQ(send(s, "hello", 5, 0), 5);
  char buf[16] = {};
  int got = 0;
  // TCP may deliver the five bytes in pieces. The buffer starts zeroed and is longer than the
  // text, so the result is terminated.
  while (got < 5) {
    int n = recv(s, buf + got, 5 - got, 0);
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_STREQ(buf, "hello");

  uint32_t on = 1;
  ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
  // The echo has been read in full, so nothing is waiting and a non-blocking read fails at once.
  EXPECT_EQ(recv(s, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // Starts at 99 so that the 0 below must have been written by the call.
  uint32_t avail = 99;
  ASSERT_EQ(ioctlsocket(s, FIONREAD, &avail), 0);
  EXPECT_EQ(avail, 0u);
  EXPECT_EQ(ioctlsocket(s, 0x1234, &avail), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

  SOCKET stale = s;
  EXPECT_EQ(closesocket(s), 0);
  // Connected listed this socket; without this TearDown would close it a second time.
  open_.clear();
  EXPECT_EQ(recv(stale, buf, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(closesocket(stale), SOCKET_ERROR);
}

TEST_F(WinSockTest, ReceiveTimeOutIsWsaeTimedOutWithinTheTimeOut) {
  ScriptServer silent(ThenEnd(ScriptServer::After::Silence));
  SOCKET s = Connected(silent.Port());
  ASSERT_EQ(SetDword(s, SO_RCVTIMEO, 150), 0);
  DWORD ms = 0;
  int len = sizeof ms;
  ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&ms), &len), 0);
  EXPECT_EQ(ms, 150u);
  char c;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(recv(s, &c, 1, 0), SOCKET_ERROR);
  // Unsigned subtraction gives the right span even if the tick count wraps in between.
  DWORD took = GetTickCount() - t0;
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  // The lower bound leaves 10 ms for clock rounding, the upper one leaves room for a busy machine.
  EXPECT_GE(took, 140u);
  EXPECT_LT(took, 2000u);
}

TEST_F(WinSockTest, ConnectErrorsAndPeerEndings) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  open_.push_back(s);
  uint16_t freePort;
  {
    ScriptServer gone(Echo());
    freePort = gone.Port();
  }
  sockaddr_in sa = LoopbackAddress(freePort);
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

  ScriptServer resets(ThenEnd(ScriptServer::After::Reset));
  SOCKET r = Connected(resets.Port());
  ASSERT_EQ(send(r, "x", 1, 0), 1);
  char c;
  // A reset shows up as an error, whereas the orderly close further down makes recv return 0.
  EXPECT_EQ(recv(r, &c, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);

  // Writing to a connection the peer has closed fails with an error number, never SIGPIPE.
  std::signal(SIGPIPE, SIG_DFL);
  ScriptServer closes(ThenEnd(ScriptServer::After::Close));
  SOCKET c2 = Connected(closes.Port());
  ASSERT_EQ(send(c2, "x", 1, 0), 1);
  EXPECT_EQ(recv(c2, &c, 1, 0), 0);
  int rc = 0;
  // The peer's reset arrives after the first send: keep sending (bounded) until it has.
  for (int i = 0; i < 500 && rc != SOCKET_ERROR; ++i) {
    // At most 500 tries, 10 ms apart, so about 5 seconds.
    rc = send(c2, "yyyy", 4, 0);
    if (rc != SOCKET_ERROR) Sleep(10);
  }
  EXPECT_EQ(rc, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(WinSockTest, OptionsAsWindowsGivesThem) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  open_.push_back(s);
  BOOL on = TRUE;
  EXPECT_EQ(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on), 0);
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on), 0);
  linger l{1, 0};
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l), 0);
  linger back{};
  // The length goes both ways: it must hold the buffer's size before each call, which is why it is
  // set again for SO_TYPE.
  int len = sizeof back;
  ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&back), &len), 0);
  EXPECT_EQ(back.l_onoff, 1);
  EXPECT_EQ(back.l_linger, 0);
  int v = 0;
  len = sizeof v;
  ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&v), &len), 0);
  EXPECT_EQ(v, SOCK_STREAM);
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, 0x7777, reinterpret_cast<const char*>(&on), sizeof on), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  // The option is known here but one byte cannot hold a linger, so the error is WSAEFAULT, not the
  // WSAENOPROTOOPT of an unknown option.
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

}  // namespace
