// A device worker's step period (the time from one step to the next, goal 50 ms) and the time from
// Start to the end of Stop, idle and with the worker blocked in a receive. Baselines in the same
// run: a bare thread waiting 50 ms on an event, and a bare thread started and joined.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/window/Application.h"
#include "plc/MBusTCP.h"
#include "plc/QORResults.h"
#include "plc/VPLCBase.h"
#include "support/ScriptServer.h"
#include "support/TempRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSteps = 20;

class BenchDevice : public VPLCBase {
 public:
  explicit BenchDevice(TWindow* parent, ScriptServer* silent = nullptr) : VPLCBase(parent), silent_(silent) {}
  ~BenchDevice() override { EndWorker(); }
  bool Read(TMemoryType, int32_t, QORResults&) override { return false; }
  bool Write(TMemoryType, int32_t, QORResults&) override { return false; }
  bool ReadBit(TMemoryType, int32_t, uint8_t, QORResults&) override { return false; }
  bool WriteBit(TMemoryType, int32_t, uint8_t, QORResults&) override { return false; }
  void Poll() override {
    if (stamps.size() < kSteps) stamps.push_back(Clock::now());
    if (stamps.size() == kSteps) enough.Set();
    firstStep.Set();
    if (silent_) {
      if (client.Socket() == INVALID_SOCKET) client.Connect("127.0.0.1", silent_->Service().c_str());
      blocked.Set();
      client.ReadRegisters(buffer, 1, 1, 100, 0);
    }
  }
  std::vector<Clock::time_point> stamps;
  TEventSemaphore enough{true, false}, firstStep{true, false}, blocked{true, false};
  MBusTCP client{GetHandle(), WM_USER + 255, 0x0101};
  QORResults buffer{400, 1};

 protected:
  void CancelCalls() override { client.Cancel(); }

 private:
  ScriptServer* silent_;
};

struct World {
  World() {
    main = new TWindow(nullptr, "Main");
    app.SetMainWindow(main);
    main->Create();
  }
  bool headless = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;  // before the application
  TempRegistry registry;
  TApplication app{"Bench"};
  TWindow* main = nullptr;
};

World& TheWorld() {
  static World w;
  return w;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void ReportPeriods(benchmark::State& state, const std::vector<Clock::time_point>& stamps, double& sum,
                   double& worst, int& n) {
  for (size_t i = 1; i < stamps.size(); ++i) {
    double p = Ms(stamps[i] - stamps[i - 1]);
    sum += p;
    worst = std::max(worst, p);
    ++n;
  }
  state.counters["period_ms"] = n ? sum / n : 0;
  state.counters["worst_ms"] = worst;
}

void BM_DeviceStepPeriod(benchmark::State& state) {
  World& w = TheWorld();
  double sum = 0, worst = 0;
  int n = 0;
  for (auto _ : state) {
    BenchDevice d(w.main);
    d.Start();
    WaitFor(d.enough, 10000);
    d.Stop();
    ReportPeriods(state, d.stamps, sum, worst, n);
  }
}

class BareWaiter : public KVThread {
 public:
  ~BareWaiter() override {
    Terminate();
    WaitForExit(INFINITE);
  }
  std::vector<Clock::time_point> stamps;
  TEventSemaphore enough{true, false};

 protected:
  int Run() override {
    for (;;) {
      if (stamps.size() < kSteps) stamps.push_back(Clock::now());
      if (stamps.size() == kSteps) enough.Set();
      if (WaitFor(StopEvent(), 50) == WAIT_OBJECT_0) return 0;
    }
  }
};

void BM_BaselineWait50(benchmark::State& state) {
  double sum = 0, worst = 0;
  int n = 0;
  for (auto _ : state) {
    BareWaiter t;
    t.Start();
    WaitFor(t.enough, 10000);
    t.Terminate();
    t.WaitForExit();
    ReportPeriods(state, t.stamps, sum, worst, n);
  }
}

// Arg 0: Start to the end of Stop, the worker idle between steps. Arg 1: the worker blocked in a
// receive from a silent peer (no time-out); the time is from the moment it blocks to the end of
// Stop (its connect is left out: that is the peer's and the kernel's time).
void BM_DeviceStartToStop(benchmark::State& state) {
  World& w = TheWorld();
  std::unique_ptr<ScriptServer> silent;
  if (state.range(0))
    silent = std::make_unique<ScriptServer>(
        [](const std::string& in, size_t) {
          return ScriptServer::Reply{in.size(), "", {}, ScriptServer::After::Silence};
        },
        std::chrono::minutes(10));
  double total = 0, worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<BenchDevice>(w.main, silent.get());
    state.ResumeTiming();
    auto t0 = Clock::now();
    d->Start();
    if (silent) {
      WaitFor(d->blocked, 10000);
      t0 = Clock::now();
    } else {
      WaitFor(d->firstStep, 10000);
    }
    if (!d->Stop()) state.SkipWithError("the worker outlasted the stop");
    double ms = Ms(Clock::now() - t0);
    total += ms;
    worst = std::max(worst, ms);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters[silent ? "blocked_to_stopped_ms" : "start_to_stop_ms"] = total / double(state.iterations());
  state.counters["worst_ms"] = worst;
}

class BareThread : public TThread {
 public:
  ~BareThread() override { WaitForExit(); }

 protected:
  int Run() override { return 0; }
};

void BM_BaselineThreadStartJoin(benchmark::State& state) {
  for (auto _ : state) {
    BareThread t;
    t.Start();
    t.WaitForExit();
  }
}

}  // namespace

BENCHMARK(BM_DeviceStepPeriod)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BaselineWait50)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeviceStartToStop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BaselineThreadStartJoin)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
