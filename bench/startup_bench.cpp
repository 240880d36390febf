// The program's start headless (application object, first-start check, InitInstance: main window,
// bars, devices off scan; then its end), with the settings file a first start writes and with the
// same file and 5,000 more keys beside it. The file is parsed once per version, not at every call:
// ratio = start with 5,000 more keys / start with the default file, in the same run (goal: at most 1.5).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "shell/tav32App.h"
#include "support/TempRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

double StartOnce() {
  auto begin = Clock::now();
  {
    tav32App app;
    app.InitInstance();
    PumpPendingMessages();
  }
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

void StartUp(benchmark::State& state) {
  TempRegistry reg;
  setenv("XDG_DATA_HOME", (reg.Dir() + "/data").c_str(), 1);
  SetProgramArguments(std::vector<std::string>{"tavrel"});
  SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDNO; });
  StartOnce();  // the first start writes the defaults
  const std::string defaults = reg.Read();
  std::string big = defaults;
  for (int i = 0; i < 5000; ++i)
    big += "\n[HKEY_LOCAL_MACHINE\\Software\\Other\\Key" + std::to_string(i) + "]\n\"Value\"=\"" +
           std::string(40, 'v') + "\"\n";
  double small = 0, large = 0;
  for (auto _ : state) {
    reg.Write(defaults);
    double a = StartOnce();
    reg.Write(big);
    double b = StartOnce();
    small += a;
    large += b;
    state.SetIterationTime(a + b);
  }
  state.counters["default_ms"] = 1000 * small / double(state.iterations());
  state.counters["keys5000_ms"] = 1000 * large / double(state.iterations());
  state.counters["ratio"] = large / small;
  SetMessageBoxHook(nullptr);
}
BENCHMARK(StartUp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
