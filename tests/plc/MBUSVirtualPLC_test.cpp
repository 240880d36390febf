/*
 * Drives a Modbus/TCP device object against local servers and checks its scan cache, its write
 * queue, its error handling and its statistics. The tests take the device through its work by
 * hand: Begin, then one Step at a time, with clock_ moved on so that a scan falls due. A due scan
 * reads the window in blocks into the cache that reads are served from, and the step then sends
 * the queued writes. A failure sets an error state in the step where it happens; the next step
 * counts it and, after a lost connection, connects again.
 */
#include "plc/MBUSVirtualPLC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/DeviceTestSupport.h"
#include "support/ModbusFaultServer.h"
#include "support/ModbusServer.h"

namespace {

// The reply to a read with its last register cut off, header fields made to agree.
std::string OneRegisterShort(const std::string& good) {
  // Byte 8 is the byte count and byte 5 the low byte of the header's length. For 100 registers
  // they are 200 and 203; both drop by 2, so the frame stays consistent and nothing but the
  // register count gives it away.
  std::string r = good.substr(0, good.size() - 2);
  r[8] = char(uint8_t(r[8]) - 2);
  r[5] = char(uint8_t(r[5]) - 2);
  return r;
}

// The opposite case: one extra register, with the two counts raised by 2. For 100 registers they
// become 202 and 205, which still fit their single bytes.
std::string OneRegisterMore(const std::string& good) {
  std::string r = good + std::string("\x00\x07", 2);
  r[8] = char(uint8_t(r[8]) + 2);
  r[5] = char(uint8_t(r[5]) + 2);
  return r;
}

// Function 3 with its top bit set marks a refused read. The request is ignored, so the same bytes
// also serve as a bad answer to a write.
std::string Exception(const std::string&) {
  return ModbusFaultServer::Frame(1, std::string("\x83\x02", 2));
}

using MBUSVirtualPLCTest = TDeviceTest<MBUSVirtualPLC>;

TEST_F(MBUSVirtualPLCTest, TypedReadsServeTheLastScanAndFailBeforeIt) {
  ModbusServer plc;
  const std::pair<int, uint16_t> regs[] = {{100, 0x0100}, {101, 0x4120}, {102, 0x0000}, {103, 0xFFFF},
                                           {200, 0x7777}, {348, 0x1234}, {349, 0x5678}};
  // Device addresses count from 1 and the server's registers from 0, hence the minus 1.
  for (auto [address, value] : regs) plc.SetRegister(address - 1, value);
  // The window covers 250 registers from 100, so 349 is the last address inside it and 350 the
  // first one outside.
  auto d = Make(LoopbackDevice("modbus/tcp", plc.Service(), 100, 250));
  EXPECT_FALSE(ReadOf(*d, mtAnalog16, 100).ok);  // not started
  d->Begin();
  d->Step();
  ASSERT_EQ(d->GetState(), dsRunning);
  TAccess early = ReadOf(*d, mtAnalog16, 100);  // connected, nothing read yet: a failure, not 0
  EXPECT_FALSE(early.ok);
  EXPECT_EQ(early.value, kUntouched);
  EXPECT_EQ(plc.Requests(), 0u);

  ScanNow(*d);
  EXPECT_EQ(plc.Requests(), 3u);  // 100 + 100 + 50

  // A 32-bit value takes its high word from the lower address: 101 and 102 hold 0x4120 and 0x0000
  // and give 0x41200000. At 349 the second word would be 350, so the read fails although 349
  // itself is in the window. An unknown type such as 9 is read like a single register. Status
  // addresses are indexes of their own, 0 to 9, and have nothing to do with the window.
  struct Case {
    TMemoryType type;
    int32_t address;
    bool ok;
    int32_t value;
  } cases[] = {
      {mtAnalog16, 100, true, 0x0100},
      {mtDigital, 100, true, 0x0100},
      {mtAnalog16, 103, true, 65535},
      {mtAnalog16, 200, true, 0x7777},
      {TMemoryType(9), 100, true, 0x0100},
      {mtAnalog32, 101, true, 0x41200000},
      {mtAnalog32, 348, true, 0x12345678},
      {mtAnalog32, 349, false, kUntouched},
      {mtIEEEFloat, 349, false, kUntouched},
      {mtAnalog16, 99, false, kUntouched},
      {mtAnalog16, 350, false, kUntouched},
      {mtString, 100, false, kUntouched},
      {mtStatus, 3, true, 3},
      {mtStatus, 10, false, kUntouched},
      {mtStatus, -1, false, kUntouched},
  };
  for (const Case& c : cases) {
    TAccess g = ReadOf(*d, c.type, c.address);
    EXPECT_EQ(g.ok, c.ok) << "type " << c.type << " address " << c.address;
    EXPECT_EQ(g.value, c.value) << "type " << c.type << " address " << c.address;
  }
  QORResults f(256, 0);
  ASSERT_TRUE(d->Read(mtIEEEFloat, 101, f));
  float value = 0;
  f.GetFloat(&value, 0);
  // 0x41200000 is the IEEE single-precision pattern of 10.0.
  EXPECT_EQ(value, 10.0f);

  // Bit 0 is the lowest: 0x0100 has bit 8 set and bit 7 clear. A register ends at bit 15, so 16 is
  // refused, and status words and strings offer no bits at all.
  struct BitCase {
    TMemoryType type;
    int32_t address;
    uint8_t bit;
    bool ok;
    int32_t value;
  } bits[] = {
      {mtDigital, 100, 8, true, 1},           {mtDigital, 100, 7, true, 0},
      {mtAnalog16, 103, 15, true, 1},         {mtDigital, 100, 16, false, kUntouched},
      {mtStatus, 3, 0, false, kUntouched},    {mtString, 100, 0, false, kUntouched},
      {mtDigital, 350, 0, false, kUntouched},
  };
  for (const BitCase& c : bits) {
    TAccess g = ReadBitOf(*d, c.type, c.address, c.bit);
    EXPECT_EQ(g.ok, c.ok) << "address " << c.address << " bit " << int(c.bit);
    EXPECT_EQ(g.value, c.value) << "address " << c.address << " bit " << int(c.bit);
  }

  plc.SetRegister(99, 0x0200);
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 100).value, 0x0200);
}

TEST_F(MBUSVirtualPLCTest, ScanWindowIsReadInBlocksOfAHundred) {
  // The requests carry addresses from 0, so a window at 100 starts at 99. A length of 250 gives
  // blocks at 99, 199 and 299, the last with the 50 registers left over; a length of exactly 100
  // must not add an empty second block.
  struct Case {
    int32_t length;
    std::vector<ModbusRequest> want;
  } cases[] = {
      {250, {ModbusRead(99, 100), ModbusRead(199, 100), ModbusRead(299, 50)}},
      {100, {ModbusRead(99, 100)}},
      {99, {ModbusRead(99, 99)}},
      {0, {}},
  };
  for (const Case& c : cases) {
    ModbusFaultServer plc;
    auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 100, c.length));
    ScanNow(*d);
    EXPECT_EQ(DecodeModbus(plc.Requests()), c.want) << "ScanLength " << c.length;
  }
  // 4096 at most: 40 blocks of 100 and one of 96
  ModbusFaultServer plc;
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 5000));
  ScanNow(*d);
  auto got = DecodeModbus(plc.Requests());
  ASSERT_EQ(got.size(), 41u);
  // Block 39 starts at 39 * 100 = 3900, and the last one at 4000 asks for 96 to end at 4096.
  EXPECT_EQ(got[39], ModbusRead(3900, 100));
  EXPECT_EQ(got[40], ModbusRead(4000, 96));
  EXPECT_EQ(d->GetScanLength(), 4096);
}

TEST_F(MBUSVirtualPLCTest, EmptyScanWindowSendsNothingAndRefusesAllButStatus) {
  ModbusFaultServer plc;
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 0));
  for (int i = 0; i < 3; ++i) ScanNow(*d);
  EXPECT_TRUE(plc.Requests().empty());
  EXPECT_EQ(d->GetState(), dsRunning);
  for (TMemoryType t : {mtDigital, mtAnalog16, mtAnalog32, mtIEEEFloat}) {
    EXPECT_FALSE(ReadOf(*d, t, 1).ok);
    EXPECT_FALSE(WriteOf(*d, t, 1, 5));
    EXPECT_FALSE(WriteBitOf(*d, t, 1, 0, 1).ok);
  }
  EXPECT_TRUE(ReadOf(*d, mtStatus, 0).ok);
  // A write that was refused but queued all the same would go out in this step.
  d->Step();
  EXPECT_TRUE(plc.Requests().empty());
}

TEST_F(MBUSVirtualPLCTest, ScanPeriodFollowsScanTimeAcrossTheTickWrap) {
  ModbusFaultServer plc;
  // The subtraction is unsigned and wraps, so it lands 600 ms before zero whatever the clock shows
  // now.
  clock_.Advance(DWORD(0) - clock_.Now() - 600);  // 600 ms before the 32-bit tick count wraps
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10, 1000));
  auto reads = [&] { return plc.Requests().size(); };
  // Each row advances the clock, steps once and gives the total of reads so far. The first scan is
  // due 1000 ms after connecting, with the wrap passed on the way: 999 ms is too early and 1 more
  // is enough. The 5000 ms gap brings one scan and not five, and the next period counts from that
  // late scan, so 999 ms later nothing is due yet.
  struct Step {
    DWORD advance;
    size_t reads;
  } steps[] = {{999, 0}, {1, 1}, {500, 1}, {499, 1}, {1, 2}, {5000, 3}, {999, 3}, {1, 4}};
  for (const Step& s : steps) {
    clock_.Advance(s.advance);
    d->Step();
    EXPECT_EQ(reads(), s.reads) << "at tick " << clock_.Now();
  }

  ModbusFaultServer fast;
  // A scan time of 5 is raised to 10, so 9 ms bring no read and the tenth does.
  auto e = Connected(LoopbackDevice("modbus/tcp", fast.Service(), 1, 10, 5));
  EXPECT_EQ(e->GetScanTime(), 10);
  clock_.Advance(9);
  e->Step();
  EXPECT_EQ(fast.Requests().size(), 0u);
  clock_.Advance(1);
  e->Step();
  EXPECT_EQ(fast.Requests().size(), 1u);
}

TEST_F(MBUSVirtualPLCTest, WritesGoOutAfterTheNextScanOneRegisterPerRequest) {
  ModbusFaultServer plc;
  plc.SetRegister(4, 0x1111);
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10));
  ScanNow(*d);
  ASSERT_EQ(ReadOf(*d, mtAnalog16, 5).value, 0x1111);

  // A register takes the low 16 bits, so 0x12345 goes out as 0x2345.
  EXPECT_TRUE(WriteOf(*d, mtAnalog16, 5, 0x12345));
  QORResults f(256, 0);
  float ten = 10.0f;
  f.SetFloat(&ten, 0);
  EXPECT_TRUE(d->Write(mtIEEEFloat, 7, f));
  EXPECT_TRUE(WriteOf(*d, mtAnalog32, 2, 0x00010002));
  EXPECT_FALSE(WriteOf(*d, mtAnalog32, 10, 1));  // 11 is outside the window
  EXPECT_FALSE(WriteOf(*d, mtAnalog16, 11, 1));
  EXPECT_FALSE(WriteOf(*d, mtAnalog16, 0, 1));
  EXPECT_FALSE(WriteOf(*d, mtString, 5, 1));
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 5).value, 0x1111);  // a write never changes the cache

  ScanNow(*d);
  // The two scans come first, then the writes in the order they were queued. Each 32-bit value
  // becomes two requests, high word first: the float at 7 gives 0x4120 to wire address 6 and
  // 0x0000 to 7. The refused writes leave no trace.
  std::vector<ModbusRequest> want{ModbusRead(0, 10),      ModbusRead(0, 10),      ModbusWrite(4, 0x2345),
                                  ModbusWrite(6, 0x4120), ModbusWrite(7, 0x0000), ModbusWrite(1, 0x0001),
                                  ModbusWrite(2, 0x0002)};
  EXPECT_EQ(DecodeModbus(plc.Requests()), want);
  EXPECT_EQ(plc.Register(4), 0x2345);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 5).value, 0x1111);  // read before the writes went out

  d->Step();  // no scan due, nothing queued
  EXPECT_EQ(plc.Requests().size(), want.size());
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 5).value, 0x2345);
  EXPECT_EQ(ReadOf(*d, mtIEEEFloat, 7).value, 0x41200000);

  EXPECT_TRUE(WriteOf(*d, mtDigital, 3, 7));
  d->Step();  // a write goes out at the next step whether or not a scan is due
  EXPECT_EQ(DecodeModbus(plc.Requests()).back(), ModbusWrite(2, 7));
  // The two requests beyond the earlier list are the scan just before and this write.
  EXPECT_EQ(plc.Requests().size(), want.size() + 2);
}

TEST_F(MBUSVirtualPLCTest, BitWritesStartFromWritesNotYetReadBack) {
  ModbusFaultServer plc;
  plc.SetRegister(4, 0x0100);
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10));
  ScanNow(*d);

  TAccess first = WriteBitOf(*d, mtDigital, 5, 3, 1);
  EXPECT_TRUE(first.ok);
  // The results come back holding the whole new register value and not the bit: 0x0100 with bit 3
  // set is 0x0108.
  EXPECT_EQ(first.value, 0x0108);
  TAccess second = WriteBitOf(*d, mtDigital, 5, 4, 1);  // bit 3 is still queued: it stays set
  EXPECT_EQ(second.value, 0x0118);
  d->Step();
  EXPECT_EQ(plc.Register(4), 0x0118);

  // sent, not read back yet: the next bit writes build on what the PLC acknowledged
  EXPECT_EQ(WriteBitOf(*d, mtAnalog16, 5, 5, 1).value, 0x0138);
  // Clearing bit 3 starts from the 0x0138 queued a moment ago, not from the scanned 0x0100, and
  // gives 0x0130.
  EXPECT_EQ(WriteBitOf(*d, mtAnalog16, 5, 3, 0).value, 0x0130);
  ScanNow(*d);
  EXPECT_EQ(plc.Register(4), 0x0130);
  // A second scan is needed because the first one read the register before the queued writes were
  // sent.
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 5).value, 0x0130);

  plc.SetRegister(4, 0x0001);  // the PLC's own change, read by the scan, wins
  ScanNow(*d);
  // The scanned 0x0001 replaces the value last written, so setting bit 1 gives 0x0003. Starting
  // from the old 0x0130 would undo the PLC's change.
  EXPECT_EQ(WriteBitOf(*d, mtDigital, 5, 1, 1).value, 0x0003);

  // Refused in turn: a bit above 15, a status word, a string, and an address just past the window
  // of 1 to 10.
  for (auto [type, address, bit] :
       {std::tuple{mtDigital, 5, 16}, {mtStatus, 5, 0}, {mtString, 5, 0}, {mtDigital, 11, 0}}) {
    TAccess g = WriteBitOf(*d, type, address, uint8_t(bit), 1);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.value, 1);  // results untouched
  }
}

// A bit write that starts from a queued or acknowledged value starts from the register as the PLC
// holds it (0 to 65535), the same as from a scanned one.
TEST_F(MBUSVirtualPLCTest, BitWritesOverWrittenValuesGiveRegisterValues) {
  ModbusFaultServer plc;
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10));
  ScanNow(*d);
  ASSERT_TRUE(WriteOf(*d, mtAnalog16, 5, -1));
  // -1 is held as 0xFFFF, so clearing bit 0 gives 0xFFFE, which is 65534 and not -2.
  EXPECT_EQ(WriteBitOf(*d, mtDigital, 5, 0, 0).value, 0xFFFE);  // queued
  ASSERT_TRUE(WriteOf(*d, mtAnalog16, 6, 0x12345));
  d->Step();
  // 0x12345 reached the PLC as 0x2345, and bit 15 on top of that makes 0xA345. The upper bits of
  // the value first given must not come back.
  EXPECT_EQ(WriteBitOf(*d, mtDigital, 6, 15, 1).value, 0xA345);  // acknowledged
  d->Step();
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 5).value, 0xFFFE);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 6).value, 0xA345);
}

// Register addresses end at INT32_MAX: a window reaching it holds no 32-bit value starting there.
TEST_F(MBUSVirtualPLCTest, ThirtyTwoBitAccessAtTheLastRegisterAddressFails) {
  ModbusFaultServer plc;
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), INT32_MAX - 4, 10));
  // The second word would need address INT32_MAX + 1, which an int32_t cannot hold; a range check
  // that adds 1 to the address would overflow here. The pair starting one lower ends exactly at
  // INT32_MAX and is accepted.
  EXPECT_FALSE(WriteOf(*d, mtAnalog32, INT32_MAX, 1));
  EXPECT_FALSE(WriteOf(*d, mtIEEEFloat, INT32_MAX, 1));
  EXPECT_FALSE(ReadOf(*d, mtAnalog32, INT32_MAX).ok);
  EXPECT_TRUE(WriteOf(*d, mtAnalog32, INT32_MAX - 1, 1));
  EXPECT_TRUE(WriteOf(*d, mtAnalog16, INT32_MAX, 1));
}

TEST_F(MBUSVirtualPLCTest, ProtocolErrorsKeepTheConnectionAndCountWithTheirCode) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> edit;
    // A reply with the wrong number of registers is recorded under the number it brought, 99 or
    // 101 where 100 were asked for.
    int32_t code;
  } cases[] = {
      {"exception reply", Exception, -10},
      {"one register short", OneRegisterShort, 99},
      {"one register more", OneRegisterMore, 101},
  };
  for (const Case& c : cases) {
    ModbusFaultServer plc;
    plc.SetRegister(0, 42);
    plc.SetRegister(150, 43);
    auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 200));
    ScanNow(*d);
    plc.Push({});  // first block good
    // The second block fails. The first was stored before that and stays readable, so validity is
    // kept for each block and not for the window as a whole.
    plc.Push({c.edit, {}, ScriptServer::After::Keep});
    ScanNow(*d);
    EXPECT_EQ(d->GetState(), dsProtocolError) << c.what;
    EXPECT_TRUE(ReadOf(*d, mtAnalog16, 1).ok) << c.what;     // the good block
    EXPECT_FALSE(ReadOf(*d, mtAnalog16, 151).ok) << c.what;  // the failed one: not a stale value
    d->Step();
    EXPECT_EQ(d->GetState(), dsRunning) << c.what;
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::ProtocolErrors), 1) << c.what;
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastProtocolError), c.code) << c.what;
    // Each error adds 5 to the weight and each good transaction takes 1 off, down to 0. The two
    // good blocks of the next scan therefore bring it to 3.
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::ProtocolErrorWeight), 5) << c.what;
    // No tick has run in this test, and the rate is published by the tick alone.
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::RegistersPerSecond), 0) << c.what;
    // Two good blocks from the first scan and one from the second.
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::GoodTransactions), 3) << c.what;
    EXPECT_EQ(plc.Raw().Connections(), 1u) << c.what;
    ScanNow(*d);
    EXPECT_EQ(ReadOf(*d, mtAnalog16, 151).value, 43) << c.what;
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::ProtocolErrorWeight), 3) << c.what;
  }
}

TEST_F(MBUSVirtualPLCTest, SocketErrorsReconnectAtOnceAndRecover) {
  // An orderly close carries no error code of its own, so it is reported as WSAECONNRESET, the
  // same as a reset. Silence ends with the receive time-out.
  struct Case {
    const char* what;
    ModbusFaultServer::Script script;
    int32_t code;
  } cases[] = {
      {"silence",
       {[](const std::string&) { return std::string(); }, {}, ScriptServer::After::Silence},
       WSAETIMEDOUT},
      {"reset",
       {[](const std::string&) { return std::string(); }, {}, ScriptServer::After::Reset},
       WSAECONNRESET},
      {"closed",
       {[](const std::string&) { return std::string(); }, {}, ScriptServer::After::Close},
       WSAECONNRESET},
  };
  for (const Case& c : cases) {
    ModbusFaultServer plc;
    plc.SetRegister(0, 42);
    // The time-out must let the peer's good replies through on a loaded machine too; the silent
    // case waits it out once.
    auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10, 1000, 2000));
    ScanNow(*d);
    ASSERT_EQ(d->GetState(), dsRunning) << c.what;
    plc.Push(c.script);
    ScanNow(*d);
    EXPECT_EQ(d->GetState(), dsSocketError) << c.what;
    EXPECT_FALSE(ReadOf(*d, mtAnalog16, 1).ok) << c.what;
    d->Step();  // closes, reconnects within the step
    EXPECT_EQ(d->GetState(), dsRunning) << c.what;
    EXPECT_TRUE(WaitUntil([&] { return plc.Raw().Connections() == 2; })) << c.what;
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), 1) << c.what;
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), c.code) << c.what;
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrorWeight), 5) << c.what;
    EXPECT_FALSE(ReadOf(*d, mtAnalog16, 1).ok) << c.what;  // not read over the new connection yet
    plc.SetRegister(0, 44);
    ScanNow(*d);
    EXPECT_EQ(ReadOf(*d, mtAnalog16, 1).value, 44) << c.what;
    // The window fits one block, so the scan is one good transaction and takes the weight from 5
    // to 4.
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrorWeight), 4) << c.what;
  }
}

// The writes that follow a scan cut off by the PLC fail too, over the connection that is gone:
// the error the statistics keep is still the one that ended the connection.
TEST_F(MBUSVirtualPLCTest, WritesAfterALostConnectionKeepItsError) {
  ModbusFaultServer plc;
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10));
  ScanNow(*d);
  ASSERT_TRUE(WriteOf(*d, mtAnalog16, 1, 5));
  plc.Push({[](const std::string&) { return std::string(); }, {}, ScriptServer::After::Reset});
  ScanNow(*d);
  EXPECT_EQ(d->GetState(), dsSocketError);
  d->Step();
  EXPECT_EQ(d->GetState(), dsRunning);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAECONNRESET);
}

TEST_F(MBUSVirtualPLCTest, SocketErrorWeightFollowsRefusedConnectsAndRecovery) {
  ModbusFaultServer plc;
  plc.SetRegister(0, 42);
  auto d = Make(LoopbackDevice("modbus/tcp", RefusingPort(), 1, 10));
  d->Begin();
  d->Step();
  EXPECT_EQ(d->GetState(), dsSocketError);
  // The refused connect has set the state but is not counted yet; the next step does that and then
  // tries again. The count therefore stays one behind the attempts made.
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), 0);
  d->Steps(3);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), 3);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrorWeight), 15);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAECONNREFUSED);
  d->Steps(17);
  // Twenty errors at 5 each reach 100, and the next one is still counted but adds no weight.
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrorWeight), 100);
  d->Step();
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), 21);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrorWeight), 100);
  EXPECT_EQ(d->GetState(), dsSocketError);
  EXPECT_FALSE(ReadOf(*d, mtAnalog16, 1).ok);

  d->SetPort(plc.Service());  // the PLC comes up
  d->Step();
  EXPECT_EQ(d->GetState(), dsRunning);
  // The step that connects first counts the last refusal, hence 22 and the old error code.
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), 22);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAECONNREFUSED);
  ScanNow(*d);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrorWeight), 99);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 1).value, 42);

  plc.Push({[](const std::string&) { return std::string(); }, {}, ScriptServer::After::Reset});
  ScanNow(*d);
  d->Step();
  // The limit is tested before the addition: 100 takes no more, but 99 still takes the full 5.
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrorWeight), 104);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAECONNRESET);
}

TEST_F(MBUSVirtualPLCTest, FlushStopsAtTheFirstFailedWriteAndDropsTheRest) {
  ModbusFaultServer plc;
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10));
  for (int32_t a : {1, 2, 3}) EXPECT_TRUE(WriteOf(*d, mtAnalog16, a, a * 10));
  // The empty script lets the first write be answered normally; the second gets the exception.
  plc.Push({});
  plc.Push({Exception, {}, ScriptServer::After::Keep});
  d->Step();  // no scan due: the flush alone
  EXPECT_EQ(d->GetState(), dsProtocolError);
  std::vector<ModbusRequest> want{ModbusWrite(0, 10), ModbusWrite(1, 20)};
  EXPECT_EQ(DecodeModbus(plc.Requests()), want);
  // These steps would show a retry of the second write or a late third one. The queue was emptied
  // by the failure, so the list of requests stays the same.
  d->Steps(3);
  EXPECT_EQ(d->GetState(), dsRunning);
  EXPECT_EQ(DecodeModbus(plc.Requests()), want);
  EXPECT_EQ(plc.Register(0), 10);
  EXPECT_EQ(plc.Register(2), 0);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::GoodTransactions), 1);
}

TEST_F(MBUSVirtualPLCTest, TickPublishesRegistersPerSecondAndMinusOneResets) {
  ModbusServer plc;
  auto d = Connected(LoopbackDevice("modbus/tcp", plc.Service(), 1, 250));
  ScanNow(*d);
  // The timer message runs the one-second tick directly, so the test need not wait. It publishes
  // what the scan gathered: 250 registers in 3 transactions.
  d->SendMessage(WM_TIMER, 0);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::RegistersPerSecond), 250);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::Seconds), 1);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::GoodTransactions2), 3);
  // Writing -1 to a status word asks for a reset of all of them.
  EXPECT_TRUE(WriteOf(*d, mtStatus, 0, -1));
  EXPECT_FALSE(WriteOf(*d, mtStatus, 10, 5));
  EXPECT_FALSE(WriteOf(*d, mtStatus, -1, 5));
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::GoodTransactions), 3);  // reset waits for the tick
  d->SendMessage(WM_TIMER, 0);
  for (int32_t w = 0; w < TDeviceStatistics::WordCount; ++w) EXPECT_EQ(StatusWord(*d, w), 0) << "word " << w;

  // the device's own one-second timer drives the same tick
  ASSERT_TRUE(WaitUntil([&] { return StatusWord(*d, TDeviceStatistics::Seconds) >= 1; }, 5000));
}

TEST_F(MBUSVirtualPLCTest, SocketNotificationErrorBecomesTheLastSocketError) {
  auto d = Make(LoopbackDevice("modbus/tcp", RefusingPort(), 1, 10));
  d->Begin();
  d->Step();
  ASSERT_EQ(d->GetState(), dsSocketError);
  // The message packs the event in the low word and the error code in the high word. The code
  // replaces the refused connect's, and the next step decides by it whether to connect again.
  d->SendMessage(WM_SOCKETNOTIFY, 0, WSAMAKESELECTREPLY(FD_CLOSE, WSAEWOULDBLOCK));
  d->Step();  // a transient code: back to Running without a reconnect
  EXPECT_EQ(d->GetState(), dsRunning);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAEWOULDBLOCK);
  d->SendMessage(WM_SOCKETNOTIFY, 0, WSAMAKESELECTREPLY(FD_READ, 0));  // no error: nothing changes
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAEWOULDBLOCK);
}

TEST_F(MBUSVirtualPLCTest, OffScanDeviceStaysIdleAndNeverConnects) {
  ModbusFaultServer plc;
  DeviceConfig c = LoopbackDevice("modbus/tcp", plc.Service(), 1, 10);
  // With ScanState 0, Begin leaves the device idle, so the steps that follow neither connect nor
  // scan, and register access is refused. The status words remain readable.
  c.ScanState = 0;
  auto d = Make(c);
  d->Begin();
  EXPECT_EQ(d->GetState(), dsIdle);
  for (int i = 0; i < 3; ++i) ScanNow(*d);
  EXPECT_EQ(plc.Raw().Connections(), 0u);
  EXPECT_FALSE(ReadOf(*d, mtAnalog16, 1).ok);
  EXPECT_FALSE(WriteOf(*d, mtAnalog16, 1, 1));
  EXPECT_TRUE(ReadOf(*d, mtStatus, 0).ok);
}

TEST_F(MBUSVirtualPLCTest, RecordFieldsAreBoundedAndCopied) {
  DeviceConfig c(5, "Press", "modbus/tcp", "127.0.0.1", "502");
  // Negative values are raised to the lowest ones allowed: 0 registers, 10 ms between scans, and 0
  // for the time-out.
  c.ScanLength = -3;
  c.ScanTime = -1;
  c.Timeout = -50;
  auto d = Make(c);
  EXPECT_EQ(d->GetScanLength(), 0);
  EXPECT_EQ(d->GetScanTime(), 10);
  EXPECT_EQ(d->GetTimeout(), 0);
  EXPECT_EQ(d->GetName(), "Press");
  EXPECT_EQ(d->GetCaption(), "Press");
  EXPECT_EQ(d->GetDeviceNumber(), 5);
  EXPECT_EQ(d->GetProtocol(), "modbus/tcp");
  EXPECT_EQ(d->GetBlockSize(), 100);
  EXPECT_FALSE(d->IsWindowVisible());
  EXPECT_EQ(d->GetParent(), host_.main);
  // The upper limit of 4096 is applied when the device is built, not by this setter.
  d->SetScanLength(9000);  // stored as given; the cache keeps its size
  EXPECT_EQ(d->GetScanLength(), 9000);
}

}  // namespace
