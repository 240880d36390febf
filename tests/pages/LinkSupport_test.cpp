/*
 * Checks how a link value is fetched for a device, memory type, address and bit, and which of the
 * three outcomes comes back. The result buffer is filled with a marker before each read, so the
 * table also proves that reads ending in None or Failed leave it alone.
 */
#include "pages/LinkSupport.h"

#include <gtest/gtest.h>

#include "support/LinkTestSupport.h"

namespace {

using LinkReadTest = LinkDeviceFixture;

TEST_F(LinkReadTest, ReadsByMemoryTypeThroughTheDeviceTable) {
  // 0x8005 has bits 0, 2 and 15 set, so the digital cases read 1, 0 and 1 for bits 0, 1 and 15.
  Set(10, 0x8005);
  SetFloat(20, 2.5f);
  SetCamp(30, 0xFFFF);
  struct Case {
    int32_t device, type, address;
    uint8_t bit;
    TLinkRead read;
    int32_t value;
  } cases[] = {
      {0, mtDigital, 10, 0, TLinkRead::Good, 1},
      {0, mtDigital, 10, 1, TLinkRead::Good, 0},
      {0, mtDigital, 10, 15, TLinkRead::Good, 1},
      {0, mtAnalog16, 10, 0, TLinkRead::Good, 0x8005},
      {0, mtIEEEFloat, 20, 0, TLinkRead::Good, int32_t(std::bit_cast<uint32_t>(2.5f))},
      {1, mtAnalog16, 30, 0, TLinkRead::Good, -1},  // CAMP keeps registers signed
      {0, mtStatus, 0, 0, TLinkRead::Good, 0},
      {0, mtString, 10, 0, TLinkRead::None, kUntouched},
      {0, 6, 10, 0, TLinkRead::None, kUntouched},
      {0, -1, 10, 0, TLinkRead::None, kUntouched},
      {0, mtAnalog16, 999, 0, TLinkRead::Failed, kUntouched},  // outside the scan window
      {5, mtAnalog16, 10, 0, TLinkRead::Failed, kUntouched},   // empty entry
      {-1, mtAnalog16, 10, 0, TLinkRead::Failed, kUntouched},
  };
  QORDrawContext dc = Context(nullptr, 0);
  for (const Case& k : cases) {
    QORResults r(256, 0);
    *r.GetLongPtr(0) = kUntouched;
    EXPECT_EQ(ReadLinkValue(dc, k.device, k.type, k.address, k.bit, r), k.read) << k.type << "@" << k.address;
    EXPECT_EQ(Element0(r), k.value) << k.type << "@" << k.address;
  }
  // Without an application there is no device table to look in: the read fails and the blink phase
  // stays 0.
  dc.App = nullptr;
  QORResults r(256, 0);
  EXPECT_EQ(ReadLinkValue(dc, 0, mtAnalog16, 10, 0, r), TLinkRead::Failed);
  EXPECT_EQ(BlinkPhase(dc), 0);
}

}  // namespace
