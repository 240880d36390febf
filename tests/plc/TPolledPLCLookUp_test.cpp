// Address look-ups of a polled device: a numeric address with blanks around it never reaches the
// resolver, and a name that cannot be looked up is tried again once per Timeout (at least a second),
// not at every step. The layer's resolver is replaced: no name reaches the system's.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "plc/MBUSVirtualPLC.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"

namespace {

class TPolledPLCLookUp : public TDeviceTest<MBUSVirtualPLC> {
 protected:
  void SetUp() override {
    WSASetHostResolver([this](const char*, std::vector<uint32_t>*) {
      ++lookUps_;
      return WSAHOST_NOT_FOUND;
    });
  }
  void TearDown() override { WSASetHostResolver(nullptr); }
  std::atomic<int> lookUps_{0};
};

TEST_F(TPolledPLCLookUp, ABlankPaddedAddressAndPortConnectWithoutALookUp) {
  ModbusServer plc;
  plc.SetRegister(0, 42);
  DeviceConfig config = LoopbackDevice("modbus/tcp", " " + plc.Service() + "\t", 1, 10);
  config.Address = "  127.0.0.1 ";
  auto d = Connected(config);
  ScanNow(*d);
  EXPECT_EQ(ReadOf(*d, mtAnalog16, 1).value, 42);
  EXPECT_EQ(lookUps_, 0);
}

TEST_F(TPolledPLCLookUp, AFailedLookUpIsTriedAgainOncePerTimeout) {
  struct Case {
    int32_t timeout;
    int expected;  // look-ups in 10 s of 50 ms steps
  } cases[] = {{2000, 6}, {0, 11}, {300, 11}, {5000, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout);
    lookUps_ = 0;
    DeviceConfig config = LoopbackDevice("modbus/tcp", "502", 1, 10, 1000, c.timeout);
    config.Address = "plc.unknown";
    auto d = Make(config);
    d->Begin();
    for (int step = 0; step <= 200; ++step) {
      d->Step();
      EXPECT_EQ(d->GetState(), dsSocketError);
      clock_.Advance(50);
    }
    EXPECT_EQ(lookUps_, c.expected);
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), c.expected);
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAHOST_NOT_FOUND);
  }
}

}  // namespace
