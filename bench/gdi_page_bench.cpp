// A full page through the device contexts against a bare QPainter drawing the same primitives in
// the same run: 500 filled shapes and texts (rectangles, ellipses, round rectangles, polygons,
// texts in Arial) on the 1268 x 1014 page canvas, into a client-sized buffer under the page
// mapping. ratio = time through TDC / time through QPainter.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/gdi/DirectPainter.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

// pen is read by the QPainter pass alone. The TDC pass selects no pen and outlines with the one
// its context already holds, so another colour here would change one side only.
struct Item {
  int kind;  // 0 rectangle, 1 ellipse, 2 round rectangle, 3 polygon, 4 text
  TRect box;
  COLORREF pen, brush;
};

std::vector<Item> PageItems() {
  std::vector<Item> items;
  uint32_t seed = 12345;
  // The fixed seed and unsigned wrap-around give the same page in every run. The shift drops the
  // low bits, which repeat after few steps in such a generator; the result is 0 to n - 1.
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 500; ++i) {
    // Boxes are 20 to 119 wide and 12 to 71 high: a right edge can reach 1278, past the 1268
    // canvas, while a bottom edge stays within 1010.
    int x = int(next(1160)), y = int(next(940)), w = 20 + int(next(100)), h = 12 + int(next(60));
    COLORREF c = RGB(uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)));
    items.push_back({i % 5, TRect(x, y, x + w, y + h), RGB(0, 0, 0), c});
  }
  return items;
}

// A self-crossing five-point polygon in the box.
std::array<TPoint, 5> Points(const TRect& r) {
  // The box (0, 0, 100, 40) gives (0, 40), (50, 0), (100, 40), (25, 20), (75, 0).
  return {TPoint(r.left, r.bottom), TPoint((r.left + r.right) / 2, r.top), TPoint(r.right, r.bottom),
          TPoint(r.left + r.Width() / 4, r.top + r.Height() / 2), TPoint(r.right - r.Width() / 4, r.top)};
}

LOGFONT Arial() {
  LOGFONT lf;
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Arial");
  return lf;
}

void DrawThroughTDC(TDC& dc, const std::vector<Item>& items, int w, int h) {
  // The mode goes first because GDI ignores extents under its fixed modes. With w = 800, logical x
  // 634 lands on pixel 400.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(TSize(1268, 1014));
  dc.SetViewportExt(TSize(w, h));
  TFont font(Arial());
  dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  for (const Item& it : items) {
    TBrush brush(it.brush);
    dc.SelectObject(brush);
    const TRect& r = it.box;
    switch (it.kind) {
      case 0:
        dc.Rectangle(r);
        break;
      case 1:
        dc.Ellipse(r);
        break;
      case 2:
        dc.RoundRect(r, TSize(15, 15));
        break;
      case 3: {
        auto pts = Points(r);
        dc.Polygon(pts.data(), 5);
        break;
      }
      default:
        dc.SetTextColor(it.brush);
        dc.TextOut(r.left, r.top, "12345.67");
    }
    // The brush is destroyed at the end of this pass, so it has to leave the context first.
    dc.RestoreBrush();
  }
  // The same holds for the font, since dc outlives this function and serves the next iteration.
  dc.RestoreObjects();
}

void DrawThroughQPainter(TDirectPainter& p, const std::vector<Item>& items, int w, int h) {
  p.SetScale(double(w) / 1268, double(h) / 1014);
  LOGFONT font = Arial();
  for (const Item& it : items) {
    const TRect& r = it.box;
    switch (it.kind) {
      case 0:
        p.Rectangle(r, it.pen, it.brush);
        break;
      case 1:
        p.Ellipse(r, it.pen, it.brush);
        break;
      case 2:
        p.RoundRect(r, TSize(15, 15), it.pen, it.brush);
        break;
      case 3: {
        auto pts = Points(r);
        p.Polygon(pts.data(), 5, it.pen, it.brush);
        break;
      }
      default:
        p.Text(r.left, r.top, "12345.67", font, it.brush);
    }
  }
}

void FullPage(benchmark::State& state) {
  TempRegistry registry;
  TApplication app("Bench");
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::vector<Item> items = PageItems();
  TBitmap tdcBitmap(w, h), qtBitmap(w, h);
  TMemoryDC dc(tdcBitmap);
  double tdcMs = 0, qtMs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    DrawThroughTDC(dc, items, w, h);
    auto t1 = Clock::now();
    {
      // The painter is made and destroyed inside the timed span, so its set-up and ending count
      // for QPainter; the TDC's context is made once, before the loop.
      TDirectPainter p(qtBitmap);
      DrawThroughQPainter(p, items, w, h);
    }
    auto t2 = Clock::now();
    tdcMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    qtMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  double n = double(state.iterations());
  state.counters["tdc_ms"] = tdcMs / n;
  state.counters["qpainter_ms"] = qtMs / n;
  state.counters["ratio"] = qtMs > 0 ? tdcMs / qtMs : 0;
}
BENCHMARK(FullPage)->Args({1268, 1014})->Args({800, 600})->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
