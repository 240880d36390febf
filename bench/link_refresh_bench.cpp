// What an operator sees of the link controls in the real program (application object, device table
// from the registry, a page opened by the document manager in a runtime view):
//  - ChangeToPixels: the time from a register change on a libmodbus server to the changed pixels
//    of a colour link in the view's buffer, median and 99th percentile, against the bound
//    ScanTime + 50 ms (the device's worker step) + 100 ms (the refresh period) with ScanTime 100:
//    ratio = p99 / bound (goal: at most 1).
//  - IdleCpu: the CPU of the process while a page of 500 link controls on 8 polling devices shows
//    values that do not change, against the same program and devices with no page open, in the
//    same run: the page's share in % of one core (goal: at most 1 %).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "pages/LNXDocument.h"
#include "pages/QORBarLink.h"
#include "pages/QORColorLink.h"
#include "pages/QORValueLink.h"
#include "pages/kvRTView.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "shell/QORDocManager.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"
#include "support/TempRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A settings file of its own, the devices configured, the program started headless.
struct TProgram {
  explicit TProgram(const std::vector<ModbusServer*>& plcs) {
    setenv("XDG_DATA_HOME", (reg.Dir() + "/data").c_str(), 1);
    SetProgramArguments(std::vector<std::string>{"tavrel"});
    SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDNO; });
    for (size_t i = 0; i < plcs.size(); ++i) {
      DeviceConfig c = LoopbackDevice("modbus/tcp", plcs[i]->Service(), 1, 100, 100, 2000);
      c.DeviceNumber = int32_t(i);
      ConfigureDevice(c);
    }
    app = std::make_unique<tav32App>();
    app->InitInstance();
    PumpPendingMessages();
  }
  ~TProgram() {
    app.reset();
    SetMessageBoxHook(nullptr);
  }
  kvRTView* Open(LNXDocument& page) {
    std::string path = reg.Dir() + "/BENCH.LNX";
    page.SetDocPath(path.c_str());
    page.Commit(true);
    LNXDocument* doc = app->GetDocManager()->OpenPage(path.c_str());
    return doc && !doc->GetViews().empty() ? dynamic_cast<kvRTView*>(doc->GetViews()[0]) : nullptr;
  }
  // The message loop for a while: messages handled as they come, as the program's own loop does.
  void Run(Clock::duration d) {
    auto until = Clock::now() + d;
    while (Clock::now() < until) {
      PumpPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  TempRegistry reg;
  std::unique_ptr<tav32App> app;
};

COLORREF PagePixel(kvRTView& view, int x, int y) {
  TSize s = view.GetPageClientSize();
  return view.GetBufferPixel(int(int64_t(x) * s.cx / 1268), int(int64_t(y) * s.cy / 1014));
}

void ChangeToPixels(benchmark::State& state) {
  ModbusServer plc(std::chrono::minutes(10));
  plc.SetRegister(9, 0);
  TProgram program({&plc});
  LNXDocument page;
  auto* link = new QORColorLink;
  link->SetRect(TRect(100, 100, 300, 300));
  link->MemoryType = mtAnalog16;
  link->Address = 10;
  link->Rows[0] = {0, kRed, kRed};
  link->Rows[1] = {1, kGreen, kGreen};
  page.AddControl(link);
  kvRTView* view = program.Open(page);
  if (!view) return state.SkipWithError("the page did not open");
  program.Run(std::chrono::seconds(1));
  std::vector<double> samples;
  uint16_t value = 0;
  uint32_t seed = 12345;
  for (auto _ : state) {
    seed = seed * 1103515245u + 12345u;  // a random phase of scan and refresh
    program.Run(std::chrono::milliseconds(50 + (seed >> 16) % 250));
    value = value ? 0 : 1;
    COLORREF want = value ? kGreen : kRed;
    plc.SetRegister(9, value);
    auto t0 = Clock::now();
    while (PagePixel(*view, 200, 200) != want) {
      if (Clock::now() - t0 > std::chrono::seconds(5)) return state.SkipWithError("the change never showed");
      PumpPendingMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  const double bound = 100 + 50 + 100;
  state.counters["median_ms"] = Percentile(samples, 0.5);
  state.counters["p99_ms"] = Percentile(samples, 0.99);
  state.counters["bound_ms"] = bound;
  state.counters["p99/bound"] = Percentile(samples, 0.99) / bound;
}
BENCHMARK(ChangeToPixels)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// 500 controls over 8 devices: colour links, bars and value links on steady values.
void FillPage(LNXDocument& page) {
  for (int i = 0; i < 500; ++i) {
    TRect r(10 + (i % 25) * 50, 10 + (i / 25) * 50, 55 + (i % 25) * 50, 55 + (i / 25) * 50);
    int32_t device = i % 8, address = 1 + i % 50;
    QORCtrl* c = nullptr;
    if (i % 3 == 0) {
      auto* l = new QORColorLink;
      l->Device = device, l->MemoryType = mtAnalog16, l->Address = address;
      l->Rows[0] = {0, kRed, kRed};
      c = l;
    } else if (i % 3 == 1) {
      auto* b = new QORBarLink;
      b->Device = device, b->MemoryType = mtAnalog16, b->Address = address;
      b->Rows[0] = {0, kGreen, kRed};
      c = b;
    } else {
      auto* v = new QORValueLink;
      v->Device = device, v->MemoryType = mtAnalog16, v->Address = address;
      c = v;
    }
    c->SetRect(r);
    page.AddControl(c);
  }
}

void IdleCpu(benchmark::State& state) {
  std::vector<std::unique_ptr<ModbusServer>> plcs;
  std::vector<ModbusServer*> raw;
  for (int i = 0; i < 8; ++i) {
    plcs.push_back(std::make_unique<ModbusServer>(std::chrono::minutes(10)));
    for (int a = 0; a < 50; ++a) plcs.back()->SetRegister(a, uint16_t(a * 2));
    raw.push_back(plcs.back().get());
  }
  TProgram program(raw);
  const auto span = std::chrono::seconds(5);
  double without = 0, with = 0;
  for (auto _ : state) {
    program.Run(std::chrono::seconds(1));  // devices connected and scanning
    double c0 = CpuSeconds();
    auto t0 = Clock::now();
    program.Run(span);
    without = (CpuSeconds() - c0) / std::chrono::duration<double>(Clock::now() - t0).count();

    LNXDocument page;
    FillPage(page);
    if (!program.Open(page)) return state.SkipWithError("the page did not open");
    program.Run(std::chrono::seconds(2));  // painted once, values shown
    c0 = CpuSeconds();
    t0 = Clock::now();
    program.Run(span);
    with = (CpuSeconds() - c0) / std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(10);
  }
  state.counters["cpu_without_page_%"] = without * 100;
  state.counters["cpu_with_page_%"] = with * 100;
  state.counters["page_share_%"] = (with - without) * 100;
  state.counters["goal_%"] = 1.0;
}
BENCHMARK(IdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
