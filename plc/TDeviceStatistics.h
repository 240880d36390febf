#pragma once
// The ten statistics words of a device, read and written as memory type Status at addresses 0 to 9.
// The worker counts into them while the user-interface thread ticks them once a second and pages
// read and write them, so every word is atomic and every read-modify-write is one atomic step.
#include <atomic>
#include <cstdint>

class TDeviceStatistics {
 public:
  enum TWord : int32_t {
    Seconds = 0,            // since start or reset; -1 asks for a reset at the next tick
    SocketErrors = 1,       // handlings of state SocketError
    LastSocketError = 2,    // WinSock code held after the reconnect attempt
    GoodTransactions = 3,   // block reads and writes that succeeded
    SocketErrorWeight = 4,  // +5 per socket error below 100, -1 per good transaction above 0
    ProtocolErrors = 5,     // handlings of state ProtocolError
    LastProtocolError = 6,  // the request result that caused it
    GoodTransactions2 = 7,  // second counter, same rule as word 3
    ProtocolErrorWeight = 8,
    RegistersPerSecond = 9,  // registers stored in the last second that stored any
    WordCount = 10
  };

  // False for a word outside 0 to 9; value is then untouched (Get) or nothing is stored (Set).
  bool Get(int32_t word, int32_t& value) const;
  bool Set(int32_t word, int32_t value);

  void CountGoodTransaction();
  void CountSocketError(int32_t code);
  void CountProtocolError(int32_t code);
  void CountRegisters(int32_t count);  // registers stored since the last tick
  void Tick();                         // the one-second tick

 private:
  std::atomic<int32_t> words_[WordCount] = {};
  std::atomic<int32_t> registersThisSecond_{0};
};
