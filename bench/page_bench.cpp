// Pages as operators feel them: opening and saving a page of 10,000 controls (goal: 100 ms each),
// and the CPU cost of one unforced refresh pass of a runtime view over 500 unchanged controls
// against the same walk of the list doing nothing (ratio = refresh pass / bare walk, same run).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "pages/LNXDocument.h"
#include "pages/kvRTView.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "shell/QORDocManager.h"
#include "shell/tav32App.h"
#include "support/PageTestSupport.h"
#include "support/TempRegistry.h"

namespace {

// Hands each new control to the page, which owns it. Positions depend only on i, so repeated runs
// get the same page: control 200 lands at x = 1400 % 1200 = 200 and y = 2600 % 980 = 640.
void FillPage(LNXDocument& page, int count) {
  for (int i = 0; i < count; ++i) {
    int x = (i * 7) % 1200, y = (i * 13) % 980;
    page.AddControl(new TestControl(x, y, x + 40, y + 20, "control"));
  }
}

void OpenPage10000(benchmark::State& state) {
  TempDir dir;
  const std::string path = dir.File("big.lnx");
  WriteTestPage(path, [](LNXDocument& page) { FillPage(page, 10000); });
  for (auto _ : state) {
    LNXDocument doc;
    doc.Open(ofRead, path.c_str());
    // Open also returns true when reading stops early at an unregistered class, so the count is
    // what proves the whole page was read.
    if (doc.GetControlCount() != 10000) state.SkipWithError("page not read whole");
  }
}
BENCHMARK(OpenPage10000)->Unit(benchmark::kMillisecond);

void SavePage10000(benchmark::State& state) {
  TempDir dir;
  RegisterTestControls();
  LNXDocument doc;
  doc.SetDocPath(dir.File("big.lnx").c_str());
  FillPage(doc, 10000);
  // The first pass leaves the page clean, so without the forced Commit the later passes would
  // return at once and write nothing.
  for (auto _ : state)
    if (!doc.Commit(true)) state.SkipWithError("page not written");
}
BENCHMARK(SavePage10000)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread alone: waiting and the work of other threads do not count.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void RefreshPass500(benchmark::State& state) {
  TempRegistry reg;
  setenv("XDG_DATA_HOME", (reg.Dir() + "/data").c_str(), 1);
  SetProgramArguments(std::vector<std::string>{"tavrel", "/C"});
  SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDNO; });
  const std::string path = reg.Dir() + "/data/page.lnx";
  WriteTestPage(path, [](LNXDocument& page) { FillPage(page, 500); });
  {
    // The inner block ends the application before the message box hook is taken away at the end.
    auto app = std::make_unique<tav32App>();
    app->InitInstance();
    LNXDocument* doc = app->GetDocManager()->OpenPage(path.c_str());
    auto* view = doc ? dynamic_cast<kvRTView*>(doc->GetViews().front()) : nullptr;
    if (!view) {
      state.SkipWithError("no runtime view");
      return;
    }
    // Waits for the first paint, so that its cost stays out of the measured passes.
    PumpMessages([&] { return view->WasPaintedOnce(); }, 20000);
    view->StopRefresh();  // the passes below are the only ones
    QORDrawContext nothing;
    double pass = 0, walk = 0;
    for (auto _ : state) {
      // Taken before t0, so the cost of getting the lock falls into neither half.
      TMutex::Lock lock(GetMessageLoopMutex());
      double t0 = CpuSeconds();
      view->Refresh();
      double t1 = CpuSeconds();
      // The bare walk: the same list under the same document lock, each control's Update called
      // with an empty context.
      doc->UpdateControls(nothing);
      double t2 = CpuSeconds();
      pass += t1 - t0;
      walk += t2 - t1;
    }
    // Sums are in seconds: 0.01 s over 2000 passes gives 5 us per pass.
    state.counters["pass_us"] = 1e6 * pass / double(state.iterations());
    state.counters["walk_us"] = 1e6 * walk / double(state.iterations());
    state.counters["ratio"] = walk > 0 ? pass / walk : 0;
  }
  SetMessageBoxHook(nullptr);
}
// A fixed count, so that the averages rest on the same number of passes in each run.
BENCHMARK(RefreshPass500)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
