/*
 * Runs a CTIVirtualPLC device against the CAMP test peer and checks both sides: the requests that
 * reach the peer, decoded and in order, and the values, states and statistics the device shows.
 * Nothing happens until a test drives the device with ScanNow or Step, which is why the sequence
 * of requests can be compared exactly. A pushed script changes the answer to the next request, so
 * it has to be pushed before the scan it is meant for.
 */
#include "plc/CTIVirtualPLC.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/CampServer.h"
#include "support/DeviceTestSupport.h"

namespace {

CampServer::Script Acting(CampServer::Action action) {
  CampServer::Script s;
  s.action = action;
  return s;
}

// Expected form of a read: the count is the number of registers wanted, and there are no values.
CampRequest CampRead(int address, int count) {
  return CampRequest{"04", address, count, {}};
}
CampRequest CampWrite(int address, uint16_t value) {
  return CampRequest{"06", address, 1, {value}};
}

using CTIVirtualPLCTest = TDeviceTest<CTIVirtualPLC>;

TEST_F(CTIVirtualPLCTest, ReadsBlocksOf255IntoSignedRegisters) {
  CampServer plc;
  plc.SetRegister(400, 0xFFFF);
  plc.SetRegister(401, 0x7FFF);
  plc.SetRegister(402, 0x8000);
  plc.SetRegister(649, 0x0001);
  // Covers registers 400 to 649, which fits one block of 255.
  auto d = Connected(LoopbackDevice("camp/tcp", plc.Service(), 400, 250));
  EXPECT_EQ(d->GetBlockSize(), 255);
  ScanNow(*d);
  EXPECT_EQ(DecodeCamp(plc.Requests()), std::vector<CampRequest>{CampRead(400, 250)});

  struct Case {
    TMemoryType type;
    int32_t address;
    int32_t value;
  } cases[] = {
      {mtAnalog16, 400, -1},
      {mtAnalog16, 401, 32767},
      {mtAnalog16, 402, -32768},
      {mtAnalog16, 649, 1},
      {mtAnalog32, 400, int32_t(0xFFFF7FFF)},  // the low 16 bits of each register
      {mtAnalog32, 401, int32_t(0x7FFF8000)},
  };
  // A 32-bit value takes its high half from the lower address: 0xFFFF at 400 and 0x7FFF at 401
  // give 0xFFFF7FFF.
  for (const Case& c : cases) {
    TAccess a = ReadOf(*d, c.type, c.address);
    EXPECT_TRUE(a.ok) << c.address;
    EXPECT_EQ(a.value, c.value) << c.address;
  }
  // Register 649 is the last one scanned, and its second half at 650 is not there.
  EXPECT_FALSE(ReadOf(*d, mtAnalog32, 649).ok);
  QORResults bit(256, 0);
  ASSERT_TRUE(d->ReadBit(mtDigital, 402, 15, bit));
  EXPECT_EQ(*bit.GetLongPtr(0), 1);

  CampServer big;
  auto e = Connected(LoopbackDevice("camp/tcp", big.Service(), 1, 600));
  ScanNow(*e);
  // 600 registers from 1 are split into 255, 255 and the remaining 90, which ends at 600.
  std::vector<CampRequest> want{CampRead(1, 255), CampRead(256, 255), CampRead(511, 90)};
  EXPECT_EQ(DecodeCamp(big.Requests()), want);
}

TEST_F(CTIVirtualPLCTest, WritesSendOneWordEachAfterTheScan) {
  CampServer plc;
  plc.SetRegister(12, 0x8000);
  auto d = Connected(LoopbackDevice("camp/tcp", plc.Service(), 10, 5));
  ScanNow(*d);
  QORResults r(256, 0);
  *r.GetLongPtr(0) = 1;
  ASSERT_TRUE(d->WriteBit(mtDigital, 12, 0, r));
  // The bit is set in the scanned 0x8000, and the buffer gets the whole new register back: 0x8001,
  // or -32767.
  EXPECT_EQ(*r.GetLongPtr(0), -32767);
  *r.GetLongPtr(0) = -2;
  ASSERT_TRUE(d->Write(mtAnalog16, 13, r));
  *r.GetLongPtr(0) = 0x00030004;
  ASSERT_TRUE(d->Write(mtAnalog32, 10, r));
  ScanNow(*d);
  // The writes wait until the second scan has read, then go out in the order they were made, one
  // register each. The 32-bit value is sent as two, high half first.
  std::vector<CampRequest> want{CampRead(10, 5),       CampRead(10, 5),       CampWrite(12, 0x8001),
                                CampWrite(13, 0xFFFE), CampWrite(10, 0x0003), CampWrite(11, 0x0004)};
  EXPECT_EQ(DecodeCamp(plc.Requests()), want);
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 13).value, -2);
  // Three reads and four single-register writes.
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::GoodTransactions), 7);
}

// A bit write over a queued or acknowledged value gives the signed register the PLC will hold.
TEST_F(CTIVirtualPLCTest, BitWritesOverWrittenValuesGiveSignedRegisters) {
  CampServer plc;
  auto d = Connected(LoopbackDevice("camp/tcp", plc.Service(), 10, 5));
  ScanNow(*d);
  ASSERT_TRUE(WriteOf(*d, mtAnalog16, 11, 0xFFFF));
  // Clearing bit 0 starts from the value still in the queue: 0xFFFF becomes 0xFFFE, or -2.
  EXPECT_EQ(WriteBitOf(*d, mtDigital, 11, 0, 0).value, -2);  // queued
  ASSERT_TRUE(WriteOf(*d, mtAnalog16, 12, 0x18001));
  d->Step();
  // 0x18001 was cut to 0x8001; setting bit 1 gives 0x8003, or -32765.
  EXPECT_EQ(WriteBitOf(*d, mtDigital, 12, 1, 1).value, -32765);  // acknowledged
  d->Step();
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 11).value, -2);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 12).value, -32765);
}

TEST_F(CTIVirtualPLCTest, ErrorRepliesAndClosedConnectionsDriveTheStates) {
  CampServer plc;
  plc.SetRegister(1, 5);
  auto d = Connected(LoopbackDevice("camp/tcp", plc.Service(), 1, 10));
  // A bad reply and a lost connection lead to different states and counters, and one Step brings
  // the device back to running from either.
  plc.Push(Acting(CampServer::Action::Error));
  ScanNow(*d);
  EXPECT_EQ(d->GetState(), dsProtocolError);
  d->Step();
  EXPECT_EQ(d->GetState(), dsRunning);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastProtocolError), -10);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::ProtocolErrors), 1);

  plc.Push(Acting(CampServer::Action::Close));
  ScanNow(*d);
  EXPECT_EQ(d->GetState(), dsSocketError);
  d->Step();
  EXPECT_EQ(d->GetState(), dsRunning);
  EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), 1);
  plc.SetRegister(1, 6);
  // The new value can arrive only over a new connection, since the peer closed the old one.
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 1).value, 6);
}

}  // namespace
