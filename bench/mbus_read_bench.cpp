// 100-register reads per second over Modbus/TCP against libmodbus's server on 127.0.0.1: the
// program's client beside libmodbus's own client doing the same reads in the same run.
//
// A round trip costs about three times as much when client and server run on different CPUs as on
// one, and the kernel keeps a placement for a long time, so unpinned runs gave ratios from 0.4 to
// 4. Here the clients and both servers run on one CPU, and the ratio benchmark alternates the two
// clients read by read, so that both see the same placement and the same load (five runs on a
// loaded machine: 1.12 to 1.16).
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>
#include <sched.h>

#include <chrono>
#include <memory>

#include "plc/MBusTCP.h"
#include "plc/QORResults.h"
#include "support/ModbusServer.h"

namespace {

struct OurClient {
  explicit OurClient(const ModbusServer& server) {
    if (mb.Connect("127.0.0.1", server.Service().c_str()) != 0) throw std::runtime_error("connect");
    DWORD timeout = 2000;
    mb.SetSockOpt(SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  }
  bool Read() { return mb.ReadRegisters(results, 1, 1, 100, 0) == 100; }
  MBusTCP mb{nullptr, 0, 0x0101};
  QORResults results{400, 1};
};

struct TheirClient {
  explicit TheirClient(const ModbusServer& server) : ctx(modbus_new_tcp("127.0.0.1", server.Port())) {
    if (!ctx || modbus_connect(ctx) != 0) throw std::runtime_error("modbus_connect");
    modbus_set_slave(ctx, 1);
  }
  ~TheirClient() {
    modbus_close(ctx);
    modbus_free(ctx);
  }
  bool Read() { return modbus_read_registers(ctx, 0, 100, regs) == 100; }
  modbus_t* ctx;
  uint16_t regs[100];
};

// Pins the calling thread, and the servers' threads it starts meanwhile (they inherit the mask), to
// the first CPU this process may use; restores the mask at the end.
class TPinning {
 public:
  TPinning() {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (!CPU_ISSET(c, &saved_)) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(c, &one);
      pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
      return;
    }
  }
  ~TPinning() {
    if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  TPinning(const TPinning&) = delete;
  TPinning& operator=(const TPinning&) = delete;

 private:
  cpu_set_t saved_;
  bool pinned_ = false;
};

template <typename Client>
void ReadLoop(benchmark::State& state) {
  TPinning pin;
  ModbusServer server(std::chrono::minutes(10));
  Client client(server);
  for (auto _ : state)
    if (!client.Read()) state.SkipWithError("read failed");
  state.SetItemsProcessed(state.iterations());
  state.counters["registers/s"] =
      benchmark::Counter(double(state.iterations()) * 100, benchmark::Counter::kIsRate);
}

template <typename Client>
double ReadSeconds(Client& c, benchmark::State& state) {
  auto t0 = std::chrono::steady_clock::now();
  if (!c.Read()) state.SkipWithError("read failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Read100_MBusTCP(benchmark::State& state) {
  ReadLoop<OurClient>(state);
}
void BM_Read100_libmodbus(benchmark::State& state) {
  ReadLoop<TheirClient>(state);
}

// reads/s of each and ours / theirs (goal: 0.9 or more). Each iteration is one read of each,
// alternating which goes first; the ratio is of the total times.
void BM_Read100_Ratio(benchmark::State& state) {
  TPinning pin;
  ModbusServer ourServer(std::chrono::minutes(10)), theirServer(std::chrono::minutes(10));
  OurClient ours(ourServer);
  TheirClient theirs(theirServer);
  double ourTime = 0, theirTime = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) ourTime += ReadSeconds(ours, state);
    theirTime += ReadSeconds(theirs, state);
    if (!oursFirst) ourTime += ReadSeconds(ours, state);
    oursFirst = !oursFirst;
  }
  double reads = double(state.iterations());
  state.counters["MBusTCP_reads/s"] = ourTime > 0 ? reads / ourTime : 0;
  state.counters["libmodbus_reads/s"] = theirTime > 0 ? reads / theirTime : 0;
  state.counters["ratio"] = ourTime > 0 ? theirTime / ourTime : 0;
}

}  // namespace

BENCHMARK(BM_Read100_MBusTCP)->UseRealTime();
BENCHMARK(BM_Read100_libmodbus)->UseRealTime();
BENCHMARK(BM_Read100_Ratio)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
