/*
 * Runs one counting thread against one ticking thread on a shared object, then compares the totals
 * with the number of calls made.
 */
#include <gtest/gtest.h>

#include <thread>

#include "plc/TDeviceStatistics.h"

// The worker counts while the user-interface thread ticks and reads: no count may be lost.
TEST(TDeviceStatisticsThreads, CountsFromTheWorkerSurviveConcurrentTicks) {
  TDeviceStatistics s;
  constexpr int kTransactions = 20000;
  std::thread worker([&] {
    for (int i = 0; i < kTransactions; ++i) {
      s.CountGoodTransaction();
      s.CountRegisters(1);
      // True for i = 0, 100, ... 19900, which makes 200 errors.
      if (i % 100 == 0) s.CountSocketError(10054);
    }
  });
  int32_t value = 0;
  for (int i = 0; i < 500; ++i) {
    s.Tick();
    // The rate depends on how the threads interleave, so it is read but not checked.
    s.Get(TDeviceStatistics::RegistersPerSecond, value);
  }
  // The totals are final only once the worker has ended.
  worker.join();
  s.Get(TDeviceStatistics::GoodTransactions, value);
  EXPECT_EQ(value, kTransactions);
  s.Get(TDeviceStatistics::SocketErrors, value);
  EXPECT_EQ(value, kTransactions / 100);
  s.Get(TDeviceStatistics::Seconds, value);
  EXPECT_EQ(value, 500);
  s.Get(TDeviceStatistics::SocketErrorWeight, value);
  EXPECT_GE(value, 0);
  EXPECT_LE(value, 104);
}
