/*
 * Runs the socket wrapper against an echo server on the loopback address: connecting by service
 * and protocol, host look-up, cancelling and formatted sends. The fixture gives each of its tests
 * a registry and server of its own, and the test connects a client to that server's port. The two
 * tests outside the fixture cover the start and clean-up of the socket library and the error
 * texts. The library test needs every other wrapper object gone, because it expects the library to
 * be down once its own two are deleted.
 */
#include "plc/kvTWinsock.h"

#include <gtest/gtest.h>

#include <cstring>

#include "plc/kvTTCPsock.h"
#include "support/ScriptServer.h"
#include "support/TempRegistry.h"

namespace {

// Takes whatever has arrived as one request and sends the same bytes back, so a test need not care
// how its sends were split or joined.
ScriptServer::Handler Echo() {
  return [](const std::string& in, size_t) {
    return ScriptServer::Reply{in.size(), in, {}, ScriptServer::After::Keep};
  };
}

class kvTWinsockTest : public ::testing::Test {
 protected:
  TempRegistry registry_;
  ScriptServer echo_{Echo()};
};

TEST_F(kvTWinsockTest, ServiceByNumberOrNameAndFailuresBeforeAnySocket) {
  kvTWinsock w(nullptr, 0, 0x0101);
  EXPECT_EQ(w.StartupError(), 0);
  EXPECT_EQ(w.Connect("127.0.0.1", echo_.Service().c_str(), "tcp"), 0);
  EXPECT_NE(w.Socket(), INVALID_SOCKET);
  EXPECT_EQ(w.SocketType(), SOCK_STREAM);
  // sin_port is in network byte order, so it is converted before it is compared with the server's
  // port.
  EXPECT_EQ(ntohs(w.PeerAddress().sin_port), echo_.Port());
  EXPECT_EQ(w.Send("ab", 2), 2);
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(w.Socket(), INVALID_SOCKET);
  EXPECT_EQ(w.Close(), 0);  // no socket: nothing to do

  // Kept in a named string because the table below stores its c_str() pointer, which a temporary
  // would leave dangling.
  const std::string port = echo_.Service();
  struct Case {
    const char* host;
    const char* service;
    const char* protocol;
  } failures[] = {
      {"127.0.0.1", "0", "tcp"},
      {"127.0.0.1", "no-such-service-word", "tcp"},
      {"127.0.0.1", "99999", "tcp"},
      {"127.0.0.1", port.c_str(), "no-such-protocol"},
  };
  for (auto& c : failures) {
    EXPECT_EQ(w.Connect(c.host, c.service, c.protocol), -1) << c.service << " " << c.protocol;
    EXPECT_EQ(w.Socket(), INVALID_SOCKET);
  }
  // A known service name gives its port (no listener there: the connect itself fails).
  EXPECT_EQ(w.Connect("127.0.0.1", "tcpmux", "tcp"), -1);
  EXPECT_EQ(ntohs(w.PeerAddress().sin_port), 1);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  w.Close();
}

TEST_F(kvTWinsockTest, HostsByNameOrDottedAddress) {
  WSASetHostResolver([](const char* name, std::vector<uint32_t>* out) {
    if (std::strcmp(name, "plc1") != 0) return WSAHOST_NOT_FOUND;
    out->push_back(inet_addr("127.0.0.1"));
    return 0;
  });
  kvTTCPsock t(nullptr, 0, 0x0101);
  EXPECT_STREQ(t.Protocol(), "tcp");
  EXPECT_EQ(t.Connect("plc1", echo_.Service().c_str()), 0);
  t.CloseSocket();
  EXPECT_EQ(t.Connect("127.0.0.1", echo_.Service().c_str()), 0);
  t.CloseSocket();
  EXPECT_EQ(t.Connect("unknown-plc", echo_.Service().c_str()), -1);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  EXPECT_EQ(t.Socket(), INVALID_SOCKET);
  WSASetHostResolver(nullptr);

  kvTWinsock u(nullptr, 0, 0x0101);
  // Connecting a datagram socket just records the peer, so no UDP listener is needed on that port.
  EXPECT_EQ(u.Connect("127.0.0.1", echo_.Service().c_str(), "udp"), 0);
  EXPECT_EQ(u.SocketType(), SOCK_DGRAM);
}

TEST_F(kvTWinsockTest, CancelClosesAndRefusesLaterConnects) {
  kvTTCPsock t(nullptr, 0, 0x0101);
  ASSERT_EQ(t.Connect("127.0.0.1", echo_.Service().c_str()), 0);
  t.Cancel();
  EXPECT_EQ(t.Socket(), INVALID_SOCKET);
  EXPECT_EQ(t.Connect("127.0.0.1", echo_.Service().c_str()), -1);
  EXPECT_EQ(WSAGetLastError(), WSAEINTR);
  EXPECT_EQ(t.Socket(), INVALID_SOCKET);
}

TEST_F(kvTWinsockTest, FormattedAndStreamedSends) {
  kvTTCPsock t(nullptr, 0, 0x0101);
  ASSERT_EQ(t.Connect("127.0.0.1", echo_.Service().c_str()), 0);
  EXPECT_EQ(t.SendF("%s=%d;", "x", 42), 5);
  t << "ok";
  ASSERT_TRUE(echo_.WaitForReplies(1));
  char buf[8] = "1234567";  // receives as many bytes as the text is long
  int got = 0;
  // TCP keeps no message boundaries: the 5 bytes of "x=42;" and the 2 of "ok" may come back in
  // several pieces, so the loop reads on until 7 are in.
  while (got < 7) {
    int n = t.Recv(buf + got, 7 - got);
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_EQ(std::string(buf, 7), "x=42;ok");
  std::string big(2000, 'z');
  EXPECT_EQ(t.SendF("%s", big.c_str()), 1023);  // cut at the format buffer's size
}

TEST(kvTWinsockLibrary, FirstInstanceStartsAndLastCleansUp) {
  TempRegistry registry;
  {
    // On the heap so that the test chooses when each one ends: a goes while b still needs the
    // library.
    auto* a = new kvTWinsock(nullptr, 0, 0x0101);
    auto* b = new kvTWinsock(nullptr, 0, 0x0101);
    delete a;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);  // the first destruction did not clean up
    closesocket(s);
    delete b;
  }
  // Started once, cleaned up once: the library is down again.
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  kvTWinsock refused(nullptr, 0, 0x0000);
  EXPECT_EQ(refused.StartupError(), WSAVERNOTSUPPORTED);
  EXPECT_EQ(refused.Connect("127.0.0.1", "502", "tcp"), -1);
}

TEST(kvTWinsockText, ErrorTexts) {
  TempRegistry registry;
  EXPECT_STREQ(kvTWinsock::ErrorText(10060), "connection timed out");
  EXPECT_STREQ(kvTWinsock::ErrorText(11001), "host not found");
  EXPECT_STREQ(kvTWinsock::ErrorText(10039), "undefined error");
  int known = 0;
  // Scans codes 10000 to 11009. A text added to or removed from the table changes the count
  // expected below.
  for (int code = 10000; code < 11010; ++code)
    if (std::strcmp(kvTWinsock::ErrorText(code), "undefined error") != 0) ++known;
  EXPECT_EQ(known, 48);
}

}  // namespace
