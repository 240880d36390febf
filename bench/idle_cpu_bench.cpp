// CPU time per second of the real program, headless and left alone, in four set-ups: no devices
// (the first-start records), 8 Modbus/TCP devices on scan against libmodbus servers at the default
// ScanTime 5000, the same 8 off scan, and 8 devices whose connects are refused. Goal: at most 1 %
// of one core each. Also the wake-ups per second of the whole program, of its user-interface
// thread and of a device thread (the median over the threads of the program's thread class).
// The baseline of the same run is the program with no devices.
//
// The program is started from the build directory with a registry of its own; after a settling
// time the CPU time of all its threads (from /proc/<pid>/task/*/schedstat, in ns) and their context
// switches are sampled over a window. TAVREL_IDLE_WINDOW_S sets the window (default 10 s);
// TAVREL_PROGRAM runs another build's program instead (before and after a change).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plc/DeviceConfig.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"
#include "support/TempRegistry.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct TTaskSample {
  std::string name;
  uint64_t cpuNs = 0;
  uint64_t switches = 0;  // voluntary: each sleep, and so each wake-up that ended it
};
using TSample = std::map<int, TTaskSample>;  // by thread id

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

uint64_t StatusField(const std::string& status, const std::string& key) {
  size_t at = status.find(key + ":");
  return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + key.size() + 1, nullptr, 10);
}

TSample Sample(pid_t pid) {
  TSample out;
  std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string task = dir + "/" + e->d_name;
    TTaskSample t;
    t.cpuNs = std::strtoull(ReadFile(task + "/schedstat").c_str(), nullptr, 10);
    std::string status = ReadFile(task + "/status");
    t.switches = StatusField(status, "voluntary_ctxt_switches");
    t.name = ReadFile(task + "/comm");
    if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
    out[std::atoi(e->d_name)] = t;
  }
  closedir(d);
  return out;
}

// The program, started headless with the registry of this process, ended by SIGKILL.
class TProgram {
 public:
  explicit TProgram(const std::string& dataDir) {
    const char* other = std::getenv("TAVREL_PROGRAM");  // another build's program, to compare
    std::string exe = other ? other : std::string(TAVREL_BUILD_DIR) + "/tavrel";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_DATA_HOME=" + dataDir);
    env.push_back("XDG_CONFIG_HOME=" + dataDir);
    std::vector<char*> envp, argv{exe.data(), nullptr};
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~TProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t Pid() const { return pid_; }
  bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

enum TSetUp { NoDevices, OnScan, OffScan, Refused };

// The device records of a set-up, written through a passing application object.
void Configure(TSetUp setUp, std::vector<std::unique_ptr<ModbusServer>>& servers) {
  tav32App passing;  // writes the first-start records: 8 devices without an address
  if (setUp == NoDevices) return;
  for (int n = 0; n < 8; ++n) {
    std::string port;
    if (setUp == Refused) {
      port = RefusingPort();
    } else {
      servers.push_back(std::make_unique<ModbusServer>(std::chrono::minutes(10)));
      port = servers.back()->Service();
    }
    DeviceConfig c = LoopbackDevice("modbus/tcp", port, 400, 400, 5000, 10000);
    c.DeviceNumber = n;
    c.Name = "Bench" + std::to_string(n + 1);
    c.ScanState = setUp == OffScan ? 0 : 1;
    c.Save();
  }
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_IdleProgram(benchmark::State& state) {
  const auto setUp = TSetUp(state.range(0));
  const char* w = std::getenv("TAVREL_IDLE_WINDOW_S");
  const double window = w ? std::max(1.0, std::atof(w)) : 10.0;
  for (auto _ : state) {
    TempRegistry registry;
    std::vector<std::unique_ptr<ModbusServer>> servers;
    Configure(setUp, servers);
    TProgram program(registry.Dir());
    if (program.Pid() <= 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up, splash, first scans
    if (!program.Alive()) {
      state.SkipWithError("the program ended");
      return;
    }
    TSample before = Sample(program.Pid());
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(window));
    TSample after = Sample(program.Pid());
    double secs = Seconds(Clock::now() - t0);
    uint64_t cpu = 0, switches = 0, uiSwitches = 0;
    std::vector<double> deviceRates;
    for (auto& [tid, a] : after) {
      auto b = before.find(tid);
      uint64_t c0 = b == before.end() ? 0 : b->second.cpuNs, s0 = b == before.end() ? 0 : b->second.switches;
      cpu += a.cpuNs - c0;
      switches += a.switches - s0;
      if (tid == program.Pid()) uiSwitches = a.switches - s0;
      if (a.name == "TThread" && b != before.end()) deviceRates.push_back(double(a.switches - s0) / secs);
    }
    std::sort(deviceRates.begin(), deviceRates.end());
    state.SetIterationTime(secs);
    state.counters["cpu_%_of_core"] = 100.0 * double(cpu) / 1e9 / secs;
    state.counters["wakeups/s"] = double(switches) / secs;
    state.counters["ui_wakeups/s"] = double(uiSwitches) / secs;
    state.counters["device_threads"] = double(deviceRates.size());
    state.counters["device_wakeups/s"] = deviceRates.empty() ? 0 : deviceRates[deviceRates.size() / 2];
  }
}

}  // namespace

BENCHMARK(BM_IdleProgram)
    ->ArgName("setup")
    ->Arg(NoDevices)
    ->Arg(OnScan)
    ->Arg(OffScan)
    ->Arg(Refused)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // the passing application object of this process
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
