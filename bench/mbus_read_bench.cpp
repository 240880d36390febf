// 100-register reads per second over Modbus/TCP against libmodbus's server on 127.0.0.1: the
// program's client beside libmodbus's own client doing the same reads in the same run. The ratio
// benchmark interleaves the two in batches so that both see the same machine load.
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "plc/MBusTCP.h"
#include "plc/QORResults.h"
#include "support/ModbusServer.h"

namespace {

constexpr int kBatch = 50;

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

template <typename Client>
void ReadLoop(benchmark::State& state) {
  ModbusServer server(std::chrono::minutes(10));
  Client client(server);
  for (auto _ : state)
    if (!client.Read()) state.SkipWithError("read failed");
  state.SetItemsProcessed(state.iterations());
  state.counters["registers/s"] =
      benchmark::Counter(double(state.iterations()) * 100, benchmark::Counter::kIsRate);
}

template <typename Client>
double BatchSeconds(Client& c, benchmark::State& state) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kBatch; ++i)
    if (!c.Read()) state.SkipWithError("read failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Read100_MBusTCP(benchmark::State& state) {
  ReadLoop<OurClient>(state);
}
void BM_Read100_libmodbus(benchmark::State& state) {
  ReadLoop<TheirClient>(state);
}

// reads/s of each and ours / theirs (goal: 0.9 or more). The batches alternate which client goes
// first; the ratio is the median of the batches' ratios, so a burst of load elsewhere on the
// machine that hits one batch does not decide it.
void BM_Read100_Ratio(benchmark::State& state) {
  ModbusServer ourServer(std::chrono::minutes(10)), theirServer(std::chrono::minutes(10));
  OurClient ours(ourServer);
  TheirClient theirs(theirServer);
  double ourTime = 0, theirTime = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    bool oursFirst = ratios.size() % 2 == 0;
    double a = oursFirst ? BatchSeconds(ours, state) : 0;
    double b = BatchSeconds(theirs, state);
    if (!oursFirst) a = BatchSeconds(ours, state);
    ourTime += a;
    theirTime += b;
    ratios.push_back(b / a);
  }
  std::sort(ratios.begin(), ratios.end());
  double reads = double(state.iterations()) * kBatch;
  state.counters["MBusTCP_reads/s"] = reads / ourTime;
  state.counters["libmodbus_reads/s"] = reads / theirTime;
  state.counters["ratio_median"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

}  // namespace

BENCHMARK(BM_Read100_MBusTCP)->UseRealTime();
BENCHMARK(BM_Read100_libmodbus)->UseRealTime();
BENCHMARK(BM_Read100_Ratio)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
