/*
 * Exercises the Modbus/TCP client at three depths: the request builders byte by byte, the requests
 * as a scripted peer receives them, and reads and writes against a libmodbus server. Client opens
 * the connection and sets its time-outs, and a QORResults carries register values in and out, one
 * to a long element. A result above zero counts registers or, for an asynchronous request, bytes
 * sent; failures come back as ce codes, with the reason for ceSocketError in WSAGetLastError.
 * Scripts pushed to the peer each change one reply, in order, after which it answers normally
 * again.
 */
#include "plc/MBusTCP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plc/QORResults.h"
#include "support/ModbusFaultServer.h"
#include "support/ModbusServer.h"
#include "support/TempRegistry.h"

namespace {

using After = ScriptServer::After;

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  // Two digits, a blank and the terminating zero; the last blank is removed after the loop.
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    snprintf(b, sizeof b, "%02X ", p[i]);
    s += b;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

std::string Hex(const std::string& s) {
  return Hex(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A client connected to a peer as a device connects it: blocking, with its receive time-out. A
// reply that is due never comes near the default one, even on a loaded machine.
class Client {
 public:
  explicit Client(const std::string& service, DWORD timeoutMs = 5000)
      : service_(service), timeout_(timeoutMs) {
    Reconnect();
  }
  // Closing first drops the old socket together with any bytes still waiting in it. The time-outs
  // belong to a socket, so they have to be set again after each connect.
  bool Reconnect() {
    mb.Close();
    if (mb.Connect("127.0.0.1", service_.c_str()) != 0) return false;
    SetTimeOut(timeout_);
    return true;
  }
  void SetTimeOut(DWORD ms) {
    timeout_ = ms;
    mb.SetSockOpt(SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout_), sizeof timeout_);
    mb.SetSockOpt(SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout_), sizeof timeout_);
  }
  MBusTCP mb{nullptr, 0, 0x0101};

 private:
  std::string service_;
  DWORD timeout_;
};

class MBusTCPTest : public ::testing::Test {
 protected:
  TempRegistry registry_;
};

TEST(MBusTCPFrames, RequestsByteForByte) {
  TempRegistry registry;
  uint8_t out[MBusTCP::BufferSize] = {};
  ASSERT_EQ(MBusTCP::BuildReadRequest(out, 1, 100), 12);
  // Transaction id 1, protocol 0, length 6, unit 1, function 3, then address and count. Address 1
  // goes out as 0, and 100 registers are 0x64. The length covers what follows it, so the frame has
  // 6 + 6 = 12 bytes.
  EXPECT_EQ(Hex(out, 12), "00 01 00 00 00 06 01 03 00 00 00 64");
  ASSERT_EQ(MBusTCP::BuildReadRequest(out, 65536, 1), 12);
  // 65536 is the highest address, since one less is the largest that fits 16 bits.
  EXPECT_EQ(Hex(out + 8, 4), "FF FF 00 01");

  QORResults r(400, 0);
  *r.GetLongPtr(0) = 0x12345;
  ASSERT_EQ(MBusTCP::BuildWriteRequest(out, 40001, r, 1), 15);
  // 40001 - 1 is 0x9C40, and of 0x12345 the low word 0x2345 is sent. The length is 9: unit,
  // function, address, count, a byte count of 2 and the 2 data bytes.
  EXPECT_EQ(Hex(out, 15), "00 01 00 00 00 09 01 10 9C 40 00 01 02 23 45");
  *r.GetLongPtr(1) = -1;
  ASSERT_EQ(MBusTCP::BuildWriteRequest(out, 2, r, 2), 17);
  EXPECT_EQ(Hex(out, 17), "00 01 00 00 00 0B 01 10 00 01 00 02 04 23 45 FF FF");

  ASSERT_EQ(MBusTCP::BuildDiagnosticsRequest(out, 3), 12);
  EXPECT_EQ(Hex(out, 12), "00 01 00 00 00 06 01 08 00 15 00 03");
}

TEST_F(MBusTCPTest, TheWireCarriesTheBuiltRequests) {
  ModbusFaultServer peer;
  Client c(peer.Service());
  QORResults r(400, 1);
  EXPECT_EQ(c.mb.ReadRegisters(r, 1, 1, 100, 0), 100);
  *r.GetLongPtr(0) = 0x12345;
  EXPECT_EQ(c.mb.WriteRegister(r, 1, 40001, 0), 1);
  EXPECT_EQ(c.mb.ReadRegister(r, 1, 65536, 0), 1);
  // Each request carries the same transaction id, so the id cannot tell a late reply from the
  // current one. Old bytes have to be dropped before a new request is sent.
  auto req = peer.Requests();
  ASSERT_EQ(req.size(), 3u);
  EXPECT_EQ(Hex(req[0]), "00 01 00 00 00 06 01 03 00 00 00 64");
  EXPECT_EQ(Hex(req[1]), "00 01 00 00 00 09 01 10 9C 40 00 01 02 23 45");
  EXPECT_EQ(Hex(req[2]), "00 01 00 00 00 06 01 03 FF FF 00 01");
  EXPECT_EQ(peer.Register(40000), 0x2345);
}

TEST_F(MBusTCPTest, AddressNotAboveZeroTouchesNothing) {
  ModbusFaultServer peer;
  Client c(peer.Service());
  QORResults r(400, 1);
  // 65537 would become 65536 on the wire, one more than 16 bits hold.
  for (int32_t address : {0, -1, 65537}) {
    EXPECT_EQ(c.mb.ReadRegisters(r, 1, address, 10, 0), ceBadAddress);
    EXPECT_EQ(c.mb.WriteRegister(r, 1, address, 0), ceBadAddress);
  }
  // 128 registers are 256 data bytes, more than the one-byte count of a write request can express.
  EXPECT_EQ(c.mb.WriteRegisters(r, 1, 1, 128, 0), ceTooManyItems);
  EXPECT_EQ(c.mb.ReadRegisters(r, 1, 1, 1, 0), 1);
  // The one valid read is the first request to reach the peer, so the refused calls sent nothing.
  EXPECT_EQ(peer.Requests().size(), 1u);
}

// Reads of 1 to 100 registers and single writes against libmodbus, checked on both sides.
TEST_F(MBusTCPTest, ReadsAndWritesAgainstLibmodbus) {
  ModbusServer server;
  // Multiplying by 257 gives each register its own value with unequal bytes in nearly all of them,
  // so a shifted address or swapped bytes would show.
  for (int32_t a = 0; a < 400; ++a) server.SetRegister(a, uint16_t(a * 257 + 1));
  server.SetRegister(399, 0xFFFF);
  Client c(server.Service());
  QORResults r(400, 1);
  for (int32_t count = 1; count <= 100; ++count) {
    // The start moves with the count but stays inside the 400 registers filled above: 99 registers
    // start at 298 and end at 396.
    int32_t address = 1 + (count * 3) % 300;
    ASSERT_EQ(c.mb.ReadRegisters(r, 1, address, count, 0), count);
    for (int32_t i = 0; i < count; ++i)
      ASSERT_EQ(*r.GetLongPtr(i), server.Register(address - 1 + i)) << count;
  }
  EXPECT_EQ(c.mb.ReadRegister(r, 1, 400, 0), 1);
  EXPECT_EQ(*r.GetLongPtr(0), 65535);  // unsigned, not -1
  for (int32_t v : {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x12345, -2}) {
    *r.GetLongPtr(0) = v;
    ASSERT_EQ(c.mb.WriteRegister(r, 1, 1000, 0), 1);
    EXPECT_EQ(server.Register(999), uint16_t(v));
    ASSERT_EQ(c.mb.ReadRegister(r, 1, 1000, 0), 1);
    // What comes back is the low word without a sign, so -2 is read as 0xFFFE.
    EXPECT_EQ(*r.GetLongPtr(0), v & 0xFFFF);
  }
  EXPECT_TRUE(c.mb.TestLink());
  EXPECT_EQ(server.Connections(), 1u);
}

TEST_F(MBusTCPTest, ReplySplitAtEveryByteIsReadWhole) {
  ModbusFaultServer peer;
  peer.SetRegister(9, 0xABCD);
  peer.SetRegister(10, 0x0102);
  Client c(peer.Service());
  QORResults r(400, 1);
  const size_t size = 13;  // 9 + 2 registers
  // Early cuts fall inside the header and later ones inside the data, so the client has to keep
  // receiving until each part is complete.
  for (size_t cut = 1; cut < size; ++cut) {
    peer.Push({nullptr, {cut}, After::Keep});
    *r.GetLongPtr(0) = *r.GetLongPtr(1) = -7;
    ASSERT_EQ(c.mb.ReadRegisters(r, 1, 10, 2, 0), 2) << cut;
    EXPECT_EQ(*r.GetLongPtr(0), 0xABCD);
    EXPECT_EQ(*r.GetLongPtr(1), 0x0102);
  }
  peer.Push({nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, After::Keep});
  EXPECT_EQ(c.mb.ReadRegisters(r, 1, 10, 2, 0), 2);
}

// Offsets in a read reply: 0 and 1 transaction id, 4 and 5 length, 7 function, 8 byte count. The
// string is taken by value, so the good reply stays as it was.
std::string WithByte(std::string s, size_t at, uint8_t v) {
  s[at] = char(v);
  return s;
}

// Malformed and partial replies: each gives its result, stores nothing, and the next request
// (on the same connection when it stayed in step, else after a reconnect) reads correct values.
TEST_F(MBusTCPTest, MalformedAndPartialReplies) {
  using Edit = std::function<std::string(const std::string&)>;
  struct Case {
    const char* name;
    Edit edit;
    std::vector<size_t> splits;
    After after;
    int32_t result;
    int lastError;     // for -1
    // A reply with a sound header can be read to its end even when its content is wrong, so the
    // next reply starts where it should. With a wrong id or an impossible length nobody knows
    // where the next frame begins, and after a socket error the rest may be missing; the client
    // then closes its socket.
    bool staysInStep;  // the connection is still usable
  } cases[] = {
      {"exception reply",
       [](const std::string&) { return ModbusFaultServer::Frame(1, "\x83\x02"); },
       {},
       After::Keep,
       ceBadReply,
       0,
       true},
      {"other function",
       [](const std::string& g) { return WithByte(g, 7, 4); },
       {},
       After::Keep,
       ceBadReply,
       0,
       true},
      {"byte count above length",
       [](const std::string& g) { return WithByte(g, 8, 200); },
       {},
       After::Keep,
       ceBadReply,
       0,
       true},
      {"byte count below length",
       [](const std::string& g) { return WithByte(g, 8, 2); },
       {},
       After::Keep,
       ceBadReply,
       0,
       true},
      {"odd byte count",
       [](const std::string&) { return ModbusFaultServer::Frame(1, std::string("\x03\x03\x00\x01\x02", 5)); },
       {},
       After::Keep,
       ceBadReply,
       0,
       true},
      {"wrong transaction id",
       [](const std::string& g) { return WithByte(g, 1, 2); },
       {},
       After::Keep,
       ceBadReply,
       0,
       false},
      {"length 0",
       [](const std::string& g) { return WithByte(WithByte(g, 4, 0), 5, 0); },
       {},
       After::Keep,
       ceBadReply,
       0,
       false},
      {"length 1",
       [](const std::string& g) { return WithByte(WithByte(g, 4, 0), 5, 1); },
       {},
       After::Keep,
       ceBadReply,
       0,
       false},
      {"length beyond Modbus",
       [](const std::string& g) { return WithByte(WithByte(g, 4, 0xFF), 5, 0xFF); },
       {},
       After::Keep,
       ceBadReply,
       0,
       false},
      {"length above the body, then silence",
       [](const std::string& g) { return WithByte(g, 5, uint8_t(g[5] + 4)); },
       {},
       After::Keep,
       ceSocketError,
       WSAETIMEDOUT,
       false},
      {"short body, orderly close",
       [](const std::string& g) { return g.substr(0, 10); },
       {},
       After::Close,
       ceSocketError,
       WSAECONNRESET,
       false},
      {"short body, reset",
       [](const std::string& g) { return g.substr(0, 10); },
       {},
       After::Reset,
       ceSocketError,
       WSAECONNRESET,
       false},
      {"half a header, then silence",
       [](const std::string& g) { return g.substr(0, 4); },
       {},
       After::Keep,
       ceSocketError,
       WSAETIMEDOUT,
       false},
      {"silence",
       [](const std::string&) { return std::string(); },
       {},
       After::Silence,
       ceSocketError,
       WSAETIMEDOUT,
       false},
      {"closed instead of a reply",
       [](const std::string&) { return std::string(); },
       {},
       After::Close,
       ceSocketError,
       WSAECONNRESET,
       false},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    ModbusFaultServer peer;
    peer.SetRegister(4, 0x1111);
    peer.SetRegister(5, 0x2222);
    // Short only where the time-out is the case: every reply that is due gets the long one.
    bool timesOut = k.result == ceSocketError && k.lastError == WSAETIMEDOUT;
    Client c(peer.Service(), timesOut ? 300 : 5000);
    QORResults r(400, 1);
    *r.GetLongPtr(0) = *r.GetLongPtr(1) = -7;
    peer.Push({k.edit, k.splits, k.after});
    WSASetLastError(WSAEWOULDBLOCK);  // a stale code must not survive as the reason
    EXPECT_EQ(c.mb.ReadRegisters(r, 1, 5, 2, 0), k.result);
    if (k.result == ceSocketError) {
      EXPECT_EQ(WSAGetLastError(), k.lastError);
    }
    EXPECT_EQ(*r.GetLongPtr(0), -7);  // nothing stored
    EXPECT_EQ(*r.GetLongPtr(1), -7);
    // The client closes the socket by itself, before the test reconnects.
    EXPECT_EQ(c.mb.Socket() != INVALID_SOCKET, k.staysInStep);
    c.SetTimeOut(5000);
    if (!k.staysInStep) {
      ASSERT_TRUE(c.Reconnect());
    }
    ASSERT_EQ(c.mb.ReadRegisters(r, 1, 5, 2, 0), 2);
    EXPECT_EQ(*r.GetLongPtr(0), 0x1111);
    EXPECT_EQ(*r.GetLongPtr(1), 0x2222);
  }
}

TEST_F(MBusTCPTest, TrailingBytesAreDroppedBeforeTheNextRequest) {
  ModbusFaultServer peer;
  peer.SetRegister(0, 42);
  Client c(peer.Service());
  QORResults r(400, 1);
  peer.Push(
      {[](const std::string& g) { return g + ModbusFaultServer::Frame(1, "\x03\x02\x00\x63") + "junk"; },
       {},
       After::Keep});
  EXPECT_EQ(c.mb.ReadRegister(r, 1, 1, 0), 1);
  EXPECT_EQ(*r.GetLongPtr(0), 42);
  // Waits until the peer has sent the extra bytes, so that they are there to be dropped when the
  // next request starts.
  ASSERT_TRUE(peer.Raw().WaitForReplies(1));
  peer.SetRegister(0, 43);
  EXPECT_EQ(c.mb.ReadRegister(r, 1, 1, 0), 1);
  // 43 can come from the new reply alone; the leftover frame would have been taken for the answer
  // otherwise.
  EXPECT_EQ(*r.GetLongPtr(0), 43);
}

TEST_F(MBusTCPTest, CountsAndWriteRepliesAsReported) {
  ModbusFaultServer peer;
  Client c(peer.Service());
  QORResults r(8, 1);  // two long elements
  // A consistent reply with more registers than asked: its count is returned, the values that
  // fit are stored; the device takes the count mismatch for a protocol error.
  peer.Push({[](const std::string&) {
               return ModbusFaultServer::Frame(1, std::string("\x03\x06\x00\x01\x00\x02\x00\x03", 8));
             },
             {},
             After::Keep});
  // Three registers arrive for two elements: the third is counted but not stored.
  EXPECT_EQ(c.mb.ReadRegisters(r, 1, 1, 2, 0), 3);
  EXPECT_EQ(*r.GetLongPtr(1), 2);
  peer.Push(
      {[](const std::string&) { return ModbusFaultServer::Frame(1, std::string("\x10\x00\x00\x00\x05", 5)); },
       {},
       After::Keep});
  // A write returns the count named in the reply, 5 here, even though one register was sent.
  // Comparing it with the number asked for is left to the caller.
  EXPECT_EQ(c.mb.WriteRegister(r, 1, 1, 0), 5);
  peer.Push(
      {[](const std::string&) { return ModbusFaultServer::Frame(1, std::string("\x10\x00\x00\x00", 4)); },
       {},
       After::Keep});
  // The body ends halfway through the count field, so there is no count to return.
  EXPECT_EQ(c.mb.WriteRegister(r, 1, 1, 0), ceBadReply);
  peer.Push({[](const std::string&) { return ModbusFaultServer::Frame(1, std::string("\x90\x04", 2)); },
             {},
             After::Keep});
  EXPECT_EQ(c.mb.WriteRegister(r, 1, 1, 0), ceBadReply);
  // None of the replies above broke the framing, so the same connection still serves a normal
  // write.
  EXPECT_EQ(c.mb.WriteRegister(r, 1, 1, 0), 1);
}

TEST_F(MBusTCPTest, ReceiveTimeOutWithinTheConfiguredTime) {
  ModbusFaultServer peer;
  Client c(peer.Service(), 250);
  QORResults r(400, 1);
  peer.Push({[](const std::string&) { return std::string(); }, {}, After::Silence});
  DWORD t0 = GetTickCount();
  EXPECT_EQ(c.mb.ReadRegisters(r, 1, 1, 10, 0), ceSocketError);
  // Unsigned subtraction gives the right span even if the tick count wraps in between.
  DWORD took = GetTickCount() - t0;
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  // The limit lies a little under 250 because the tick count advances in coarse steps.
  EXPECT_GE(took, 240u);
  EXPECT_LT(took, 5000u);  // the 250 ms, not an endless wait, even on a loaded machine
}

TEST_F(MBusTCPTest, AsyncRequestReturnsBytesSentAndItsReplyNeverReachesTheNext) {
  ModbusFaultServer peer;
  peer.SetRegister(0, 7);
  Client c(peer.Service());
  QORResults r(400, 1);
  // With the last argument 1 the call returns after sending: 12 is the size of the read request,
  // not a number of registers.
  EXPECT_EQ(c.mb.ReadRegisters(r, 1, 1, 1, 1), 12);
  ASSERT_TRUE(peer.Raw().WaitForReplies(1));
  // The first reply, holding 7, has been sent by now, so reading 8 below shows that it was
  // discarded.
  peer.SetRegister(0, 8);
  *r.GetLongPtr(0) = 0;
  EXPECT_EQ(c.mb.ReadRegisters(r, 1, 1, 1, 0), 1);
  EXPECT_EQ(*r.GetLongPtr(0), 8);
}

TEST_F(MBusTCPTest, PeerClosingTheConnectionIsASocketErrorThatReconnects) {
  ModbusFaultServer peer;
  Client c(peer.Service());
  QORResults r(400, 1);
  ASSERT_EQ(c.mb.ReadRegister(r, 1, 1, 0), 1);
  peer.Push({[](const std::string&) { return std::string(); }, {}, After::Close});
  EXPECT_EQ(c.mb.ReadRegister(r, 1, 1, 0), ceSocketError);
  int e = WSAGetLastError();
  // These codes stand for passing conditions, and a device that saw one would carry on without
  // connecting again.
  EXPECT_TRUE(e != WSAEWOULDBLOCK && e != WSAEINPROGRESS && e != WSAENOBUFS) << e;
  // the same client object connects again, over a new connection, and reads the current value
  peer.SetRegister(0, 321);
  ASSERT_TRUE(c.Reconnect());
  *r.GetLongPtr(0) = 0;
  EXPECT_EQ(c.mb.ReadRegister(r, 1, 1, 0), 1);
  EXPECT_EQ(*r.GetLongPtr(0), 321);
  EXPECT_EQ(peer.Raw().Connections(), 2u);
}

}  // namespace
