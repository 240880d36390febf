// A peer that writes without pause after the connect (a faulty PLC or gateway) must not hold a
// device's worker: the bytes waiting before a request are read once at most, then the connection
// is closed as out of step, the error counted, and the next step reconnects.
#include <gtest/gtest.h>

#include "plc/CTIVirtualPLC.h"
#include "plc/MBUSVirtualPLC.h"
#include "support/DeviceTestSupport.h"
#include "support/StreamingPeer.h"

namespace {

template <class Device>
struct TProtocolOf;
template <>
struct TProtocolOf<MBUSVirtualPLC> {
  static constexpr const char* name = "modbus/tcp";
};
template <>
struct TProtocolOf<CTIVirtualPLC> {
  static constexpr const char* name = "camp/tcp";
};

template <class Device>
using TStreamingTest = TDeviceTest<Device>;
using TDevices = ::testing::Types<MBUSVirtualPLC, CTIVirtualPLC>;
TYPED_TEST_SUITE(TStreamingTest, TDevices);

TYPED_TEST(TStreamingTest, APeerThatKeepsSendingIsClosedCountedAndReconnected) {
  TStreamingPeer peer;
  auto d = this->Connected(LoopbackDevice(TProtocolOf<TypeParam>::name, peer.Service(), 1, 10, 1000, 2000));
  // Each round ends: a step that read on while the peer writes would never return.
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(WaitUntil([&] { return peer.Connections() == round && peer.Written() >= 65536; }))
        << "round " << round;
    this->ScanNow(*d);
    EXPECT_EQ(d->GetState(), dsSocketError) << "round " << round;
    EXPECT_FALSE(ReadOf(*d, mtAnalog16, 1).ok) << "round " << round;
    EXPECT_TRUE(WaitUntil([&] { return peer.Closed() == round; })) << "round " << round;
    d->Step();  // counts the error and reconnects within the step
    EXPECT_EQ(d->GetState(), dsRunning) << "round " << round;
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::SocketErrors), round);
    EXPECT_EQ(StatusWord(*d, TDeviceStatistics::LastSocketError), WSAECONNABORTED);
  }
  EXPECT_TRUE(WaitUntil([&] { return peer.Connections() == 4; }));
}

}  // namespace
