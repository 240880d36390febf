/*
 * Keeps a device's counters and error weights in atomic words that several threads may change
 * without a lock. The Count methods record results as they happen, and Tick turns the registers
 * gathered since the last tick into a rate and advances the seconds.
 */
#include "plc/TDeviceStatistics.h"

namespace {

// Weights rise by 5 while below 100 and fall by 1 while above 0, so they stay within 0 to 104.
void Raise(std::atomic<int32_t>& weight) {
  int32_t v = weight.load();
  // A failed exchange reloads v, so the limit is tested again on the current value: 98 becomes
  // 103, and 103 stays.
  while (v < 100 && !weight.compare_exchange_weak(v, v + 5)) {
  }
}

void Lower(std::atomic<int32_t>& weight) {
  int32_t v = weight.load();
  while (v > 0 && !weight.compare_exchange_weak(v, v - 1)) {
  }
}

}  // namespace

bool TDeviceStatistics::Get(int32_t word, int32_t& value) const {
  if (word < 0 || word >= WordCount) return false;
  value = words_[word].load();
  return true;
}

bool TDeviceStatistics::Set(int32_t word, int32_t value) {
  if (word < 0 || word >= WordCount) return false;
  words_[word].store(value);
  return true;
}

void TDeviceStatistics::CountGoodTransaction() {
  words_[GoodTransactions].fetch_add(1);
  words_[GoodTransactions2].fetch_add(1);
  Lower(words_[SocketErrorWeight]);
  Lower(words_[ProtocolErrorWeight]);
}

void TDeviceStatistics::CountSocketError(int32_t code) {
  words_[LastSocketError].store(code);
  words_[SocketErrors].fetch_add(1);
  Raise(words_[SocketErrorWeight]);
  words_[RegistersPerSecond].store(0);
}

void TDeviceStatistics::CountProtocolError(int32_t code) {
  words_[LastProtocolError].store(code);
  words_[ProtocolErrors].fetch_add(1);
  Raise(words_[ProtocolErrorWeight]);
  words_[RegistersPerSecond].store(0);
}

void TDeviceStatistics::CountRegisters(int32_t count) {
  registersThisSecond_.fetch_add(count);
}

void TDeviceStatistics::Tick() {
  int32_t stored = registersThisSecond_.exchange(0);
  // A second without registers keeps the previous rate; the error counters are what set it to 0.
  if (stored > 0) words_[RegistersPerSecond].store(stored);
  int32_t seconds = words_[Seconds].load();
  for (;;) {
    if (seconds == -1) {
      // The exchange fails if the word was changed meanwhile, and the loop then decides again from
      // the new value.
      if (!words_[Seconds].compare_exchange_weak(seconds, 0)) continue;
      for (int w = 1; w < WordCount; ++w) words_[w].store(0);
      return;
    }
    // Exchanged rather than added, so a -1 stored in between is seen as a reset request instead of
    // being counted up to 0.
    if (words_[Seconds].compare_exchange_weak(seconds, seconds + 1)) return;
  }
}
