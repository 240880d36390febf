// A device whose peer writes without pause after the connect (a faulty PLC or gateway), with its
// real worker: the bytes waiting before a request are read once at most, so each scan closes the
// connection as out of step, counts the error and reconnects, and the worker never spins.
// Reported: the whole process's CPU time (worker, socket watcher, peer) as a percentage of one core
// over the run, the socket errors counted and the connections the peer accepted.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "plc/CTIVirtualPLC.h"
#include "plc/MBUSVirtualPLC.h"
#include "support/DeviceTestSupport.h"
#include "support/StreamingPeer.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <class Device>
void StreamingPeer(benchmark::State& state, const char* protocol) {
  TDeviceHost host;
  TStreamingPeer peer;
  Device device(host.main, LoopbackDevice(protocol, peer.Service(), 1, 10, 100, 2000));
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    device.Start();
    double cpu0 = CpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    cpu += CpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    device.Stop();
  }
  state.counters["cpu_percent"] = 100 * cpu / wall;
  state.counters["socket_errors"] = double(StatusWord(device, TDeviceStatistics::SocketErrors));
  state.counters["connections"] = double(peer.Connections());
}
void StreamingModbus(benchmark::State& state) {
  StreamingPeer<MBUSVirtualPLC>(state, "modbus/tcp");
}
void StreamingCamp(benchmark::State& state) {
  StreamingPeer<CTIVirtualPLC>(state, "camp/tcp");
}
BENCHMARK(StreamingModbus)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(StreamingCamp)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
