// What an operator feels of a polled Modbus/TCP device against libmodbus's server on 127.0.0.1:
//  - ChangeToCache: the time from a register change in the PLC to the new value in the device's
//    cache, median and 99th percentile, against the bound ScanTime + 50 ms (one 50 ms worker step
//    on top of the scan period) as the baseline: ratio = p99 / bound.
//  - WideWindow: registers per second a device with ScanLength 4096 and ScanTime 10 reads, as its
//    own statistics word 9 reports them each second, against a bare client reading the same 41
//    blocks back to back in the same run: ratio = device / bare client.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "plc/MBUSVirtualPLC.h"
#include "plc/MBusTCP.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

int32_t ValueOf(VPLCBase& d, TMemoryType type, int32_t address) {
  QORResults r(256, 0);
  return d.Read(type, address, r) ? *r.GetLongPtr(0) : -1;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void ChangeToCache(benchmark::State& state) {
  const int32_t scanTime = int32_t(state.range(0));
  TDeviceHost host;
  ModbusServer plc(std::chrono::minutes(10));
  MBUSVirtualPLC device(host.main, LoopbackDevice("modbus/tcp", plc.Service(), 1, 100, scanTime, 2000));
  device.Start();
  std::vector<double> samples;
  uint16_t value = 1;
  uint32_t seed = 12345;
  for (auto _ : state) {
    // changes at a random phase of the scan period, so the samples cover the whole period
    seed = seed * 1103515245u + 12345u;
    std::this_thread::sleep_for(std::chrono::milliseconds((seed >> 16) % uint32_t(scanTime + 50)));
    ++value;
    plc.SetRegister(49, value);
    auto t0 = Clock::now();
    while (ValueOf(device, mtAnalog16, 50) != value) {
      if (Clock::now() - t0 > std::chrono::seconds(5)) {
        state.SkipWithError("value never reached the cache");
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double ms = Millis(Clock::now() - t0);
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  device.Stop();
  double bound = scanTime + 50.0;
  state.counters["median_ms"] = Percentile(samples, 0.5);
  state.counters["p99_ms"] = Percentile(samples, 0.99);
  state.counters["bound_ms"] = bound;
  state.counters["p99/bound"] = Percentile(samples, 0.99) / bound;
}
BENCHMARK(ChangeToCache)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Registers per second of a bare client reading the 4096-register window in blocks of 100.
double BareClientRate(const ModbusServer& plc, double seconds) {
  MBusTCP client(nullptr, 0, 0x0101);
  if (client.Connect("127.0.0.1", plc.Service().c_str()) != 0) return 0;
  QORResults buffer(400, 1);
  int64_t registers = 0;
  auto t0 = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
    for (int32_t a = 1; a <= 4096; a += 100) {
      int32_t n = std::min<int32_t>(100, 4097 - a);
      if (client.ReadRegisters(buffer, 1, a, n, 0) != n) return 0;
      registers += n;
    }
  }
  return double(registers) / std::chrono::duration<double>(Clock::now() - t0).count();
}

void WideWindow(benchmark::State& state) {
  TDeviceHost host;
  ModbusServer plc(std::chrono::minutes(10));
  MBUSVirtualPLC device(host.main, LoopbackDevice("modbus/tcp", plc.Service(), 1, 4096, 10, 2000));
  device.Start();
  double perSecond = 0;
  for (auto _ : state) {
    device.SendMessage(WM_TIMER, 0);  // start a fresh second
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    device.SendMessage(WM_TIMER, 0);
    perSecond = ValueOf(device, mtStatus, TDeviceStatistics::RegistersPerSecond) /
                std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(1);
  }
  device.Stop();
  double bare = BareClientRate(plc, 1.0);
  state.counters["registers/s"] = perSecond;
  state.counters["bare_client_registers/s"] = bare;
  state.counters["device/bare"] = bare > 0 ? perSecond / bare : 0;
  state.counters["scans/s"] = perSecond / 4096;
}
BENCHMARK(WideWindow)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
