/*
 * Drives the device counters through their counting calls and reads the results back word by word
 * through Get. Errors raise a weight that good transactions lower again, while stored registers
 * gather until Tick publishes them as a rate and advances the seconds. Each test starts from a
 * fresh object, so the expected numbers follow from its own calls alone.
 */
#include "plc/TDeviceStatistics.h"

#include <gtest/gtest.h>

namespace {

int32_t Word(const TDeviceStatistics& s, int32_t w) {
  // An unlikely start value makes a Get that returns true without writing v fail the caller's
  // comparison.
  int32_t v = -12345;
  EXPECT_TRUE(s.Get(w, v));
  return v;
}

TEST(TDeviceStatistics, SocketErrorWeightRisesByFiveToAtMost104) {
  TDeviceStatistics s;
  for (int i = 0; i < 3; ++i) s.CountSocketError(10061);
  EXPECT_EQ(Word(s, TDeviceStatistics::SocketErrorWeight), 15);
  for (int i = 3; i < 20; ++i) s.CountSocketError(10061);
  EXPECT_EQ(Word(s, TDeviceStatistics::SocketErrorWeight), 100);
  // At 100 a further error adds no weight, though it is still counted and its code kept.
  s.CountSocketError(10054);
  EXPECT_EQ(Word(s, TDeviceStatistics::SocketErrorWeight), 100);
  EXPECT_EQ(Word(s, TDeviceStatistics::SocketErrors), 21);
  EXPECT_EQ(Word(s, TDeviceStatistics::LastSocketError), 10054);
  s.CountGoodTransaction();
  EXPECT_EQ(Word(s, TDeviceStatistics::SocketErrorWeight), 99);
  // The bound is tested before adding: 99 is below 100, so 99 + 5 gives 104.
  s.CountSocketError(10054);
  EXPECT_EQ(Word(s, TDeviceStatistics::SocketErrorWeight), 104);
}

TEST(TDeviceStatistics, GoodTransactionsCountTwiceAndLowerBothWeightsToZero) {
  TDeviceStatistics s;
  s.CountProtocolError(-10);
  s.CountSocketError(10060);
  // Five successes use up the socket weight of 5; the other two show that it stops at zero.
  for (int i = 0; i < 7; ++i) s.CountGoodTransaction();
  EXPECT_EQ(Word(s, TDeviceStatistics::GoodTransactions), 7);
  EXPECT_EQ(Word(s, TDeviceStatistics::GoodTransactions2), 7);
  EXPECT_EQ(Word(s, TDeviceStatistics::SocketErrorWeight), 0);
  EXPECT_EQ(Word(s, TDeviceStatistics::ProtocolErrorWeight), 0);
  EXPECT_EQ(Word(s, TDeviceStatistics::ProtocolErrors), 1);
  EXPECT_EQ(Word(s, TDeviceStatistics::LastProtocolError), -10);
}

TEST(TDeviceStatistics, TickPublishesRegistersAndErrorsClearThem) {
  TDeviceStatistics s;
  s.CountRegisters(100);
  s.CountRegisters(50);
  s.Tick();
  EXPECT_EQ(Word(s, TDeviceStatistics::RegistersPerSecond), 150);
  EXPECT_EQ(Word(s, TDeviceStatistics::Seconds), 1);
  s.Tick();  // nothing stored this second: the last figure stays
  EXPECT_EQ(Word(s, TDeviceStatistics::RegistersPerSecond), 150);
  s.CountProtocolError(3);
  EXPECT_EQ(Word(s, TDeviceStatistics::RegistersPerSecond), 0);
  EXPECT_EQ(Word(s, TDeviceStatistics::Seconds), 2);
}

TEST(TDeviceStatistics, MinusOneInWordZeroResetsAllAtTheNextTick) {
  TDeviceStatistics s;
  s.CountSocketError(10054);
  s.CountGoodTransaction();
  s.Tick();
  ASSERT_TRUE(s.Set(TDeviceStatistics::Seconds, -1));
  EXPECT_EQ(Word(s, TDeviceStatistics::GoodTransactions), 1);  // not before the tick
  s.Tick();
  // The resetting tick leaves Seconds at 0 too, so counting resumes with 1 at the following tick.
  for (int32_t w = 0; w < TDeviceStatistics::WordCount; ++w) EXPECT_EQ(Word(s, w), 0) << "word " << w;
  s.Tick();
  EXPECT_EQ(Word(s, TDeviceStatistics::Seconds), 1);
}

TEST(TDeviceStatistics, WordsOutsideZeroToNineAreRefused) {
  TDeviceStatistics s;
  for (int32_t w : {-1, 10, 1000}) {
    int32_t v = 77;
    EXPECT_FALSE(s.Get(w, v));
    EXPECT_EQ(v, 77);
    EXPECT_FALSE(s.Set(w, 5));
  }
}

}  // namespace
