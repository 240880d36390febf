#pragma once
// Tests of code on the WinSock layer: the library started for the test's life, a registry file of
// the test's own, and loopback addresses.
#include <gtest/gtest.h>

#include "platform/net/WinSock.h"
#include "support/TempRegistry.h"

inline sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = inet_addr("127.0.0.1");
  return sa;
}

class WinSockFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data_), 0); }
  void TearDown() override { WSACleanup(); }

  TempRegistry registry_;
  WSADATA data_{};
};
