// Playing a picture of 2,000 records (brushes made, selected and freed; rectangles, ellipses,
// polygons, polylines and texts) into a 1268 x 1014 off-screen context, against QPainter drawing
// the same primitives straight into an image of that size, in the same run: the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/gdi/ImageFile.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PainterBaseline.h"
#include "platform/window/Application.h"
#include "support/MetafileBuilder.h"
#include "support/PictureCanvas.h"

namespace {

constexpr int kWidth = 1268, kHeight = 1014, kUnits = 200;  // 10 records each
// The high bit marks a stock object, which needs no create record. Selecting it takes the unit's
// own brush out of use before that brush is deleted.
constexpr uint32_t kNullBrush = 0x80000005;

struct Unit {
  TRect rect, ellipse;
  TPoint polygon[5], polyline[4];
  COLORREF fill;
  int32_t textX, textY;
};

// Picture and DrawDirect both take their shapes from here, which keeps the two drawings alike.
// Cells are 63 x 101, 20 to a row: unit 199 starts at (1197, 909) and reaches (1257, 1008), inside
// the canvas.
Unit UnitAt(int i) {
  int x = (i % 20) * 63, y = (i / 20) * 101;
  Unit u;
  u.rect = TRect(x, y, x + 50, y + 30);
  u.ellipse = TRect(x + 5, y + 32, x + 45, y + 62);
  u.polygon[0] = {x + 5, y + 64}, u.polygon[1] = {x + 55, y + 64}, u.polygon[2] = {x + 45, y + 84};
  u.polygon[3] = {x + 25, y + 74}, u.polygon[4] = {x + 10, y + 84};
  u.polyline[0] = {x, y + 86}, u.polyline[1] = {x + 20, y + 99}, u.polyline[2] = {x + 40, y + 86};
  u.polyline[3] = {x + 60, y + 99};
  // The casts wrap modulo 256, so unit 7 has red 259 - 256 = 3.
  u.fill = RGB(uint8_t(i * 37), uint8_t(i * 91), uint8_t(255 - i));
  u.textX = x + 2, u.textY = y + 8;
  return u;
}

// The body of a polygon or polyline record: four words for the bounds, left zero, then the count,
// then x and y as 32-bit words. Five points make 15 words.
std::vector<uint32_t> Points(const TPoint* p, int n) {
  std::vector<uint32_t> w = {0, 0, 0, 0, uint32_t(n)};
  for (int i = 0; i < n; i++) w.push_back(uint32_t(p[i].x)), w.push_back(uint32_t(p[i].y));
  return w;
}

std::vector<uint8_t> Picture() {
  EmfBuilder b(kWidth * 10, kHeight * 10, 4);  // one reference pixel per target pixel
  std::vector<uint32_t> font = {2, uint32_t(-14), 0, 0, 0, 400, 0, 0, 0};
  std::vector<uint32_t> face = Utf16Words("Liberation Sans");
  font.insert(font.end(), face.begin(), face.end());
  font.resize(24, 0);
  b.Record(82, font).Record(37, {2}).Record(18, {1});  // font, select, transparent
  for (int i = 0; i < kUnits; i++) {
    Unit u = UnitAt(i);
    // Each unit creates its brush in slot 1 and deletes it at the end, so the handle table stays
    // small however many units there are.
    b.Record(39, {1, 0, u.fill, 0}).Record(37, {1});
    b.Record(43,
             {uint32_t(u.rect.left), uint32_t(u.rect.top), uint32_t(u.rect.right), uint32_t(u.rect.bottom)});
    b.Record(42, {uint32_t(u.ellipse.left), uint32_t(u.ellipse.top), uint32_t(u.ellipse.right),
                  uint32_t(u.ellipse.bottom)});
    b.Record(3, Points(u.polygon, 5)).Record(4, Points(u.polyline, 4));
    // 7 is the length of "Tank 17" and 76 the byte offset of its characters from the record's
    // start: 8 for the record header plus 17 words of 4. Another text or another field has to
    // change these too.
    std::vector<uint32_t> text = {0,  0, 0, 0, 1, 0, 0, uint32_t(u.textX), uint32_t(u.textY), 7,
                                  76, 0, 0, 0, 0, 0, 0};
    std::vector<uint32_t> chars = Utf16Words("Tank 17");
    text.insert(text.end(), chars.begin(), chars.end());
    // The colour is set after the text, so it applies to the next unit's text. Unit 0 fills with
    // RGB(0, 0, 255), and unit 1 writes in the inverse, RGB(255, 255, 0).
    b.Record(84, text).Record(24, {u.fill ^ 0xFFFFFF});
    b.Record(37, {kNullBrush}).Record(40, {1});
  }
  return b.Finish();
}

void DrawDirect(TPainterBaseline& p) {
  p.Begin();
  // Carries the text colour one unit forward, as the picture's records do; the first text is drawn
  // in 0, black.
  COLORREF textColour = 0;
  for (int i = 0; i < kUnits; i++) {
    Unit u = UnitAt(i);
    p.Rectangle(u.rect, u.fill, 0);
    p.Ellipse(u.ellipse, u.fill, 0);
    p.Polygon(u.polygon, 5, u.fill, 0);
    p.Polyline(u.polyline, 4, 0);
    p.Text(u.textX, u.textY, "Tank 17", 14, textColour);
    textColour = u.fill ^ 0xFFFFFF;
  }
  p.End();
}

struct World {
  bool headless = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;  // before the application
  TApplication app{"Bench"};
  TMetafile picture;
  World() {
    std::vector<uint8_t> bytes = Picture();
    picture.LoadBytes(bytes.data(), bytes.size());
  }
};

// Built on the first call and shared by the benchmarks, so one application object serves the whole
// process.
World& TheWorld() {
  static World w;
  return w;
}

using Clock = std::chrono::steady_clock;

void BM_PlayPicture2000(benchmark::State& state) {
  World& w = TheWorld();
  PictureCanvas canvas(kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(w.picture.Play(canvas.dc, TRect(0, 0, kWidth, kHeight)));
  state.counters["records"] = double(w.picture.RecordCount());
}

void BM_QPainterSamePrimitives(benchmark::State& state) {
  // Called only for the application object, which must exist even when a filter runs this
  // benchmark alone.
  TheWorld();
  TPainterBaseline p(kWidth, kHeight);
  for (auto _ : state) {
    DrawDirect(p);
    benchmark::DoNotOptimize(p.Pixel(10, 10));
  }
}

// Both in turn, each pass: the picture's cost as a multiple of QPainter's.
void BM_PlayPictureVsQPainter(benchmark::State& state) {
  World& w = TheWorld();
  PictureCanvas canvas(kWidth, kHeight);
  TPainterBaseline p(kWidth, kHeight);
  Clock::duration play{}, direct{};
  // Alternating the two within each pass exposes both to the same machine load, which steadies the
  // ratio.
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    w.picture.Play(canvas.dc, TRect(0, 0, kWidth, kHeight));
    Clock::time_point t1 = Clock::now();
    DrawDirect(p);
    direct += Clock::now() - t1;
    play += t1 - t0;
  }
  double n = double(state.iterations());
  state.counters["play_ms"] = std::chrono::duration<double, std::milli>(play).count() / n;
  state.counters["qpainter_ms"] = std::chrono::duration<double, std::milli>(direct).count() / n;
  state.counters["ratio"] = direct.count() ? double(play.count()) / double(direct.count()) : 0;
  // Runs after the loop, outside the measured time. The library may call this function several
  // times while choosing an iteration count; each call overwrites the files.
  if (const char* dir = std::getenv("TAVREL_BENCH_SHOTS")) {  // both pictures, to look at
    WriteImageFile(std::string(dir) + "/metafile-played.png", kWidth, kHeight, canvas.Pixels());
    // Hides the duration of the same name, already used for the counters. Pixels go row by row:
    // (10, 2) is at 2 * 1268 + 10 = 2546.
    std::vector<uint32_t> direct(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++) direct[size_t(y) * kWidth + x] = p.Pixel(x, y);
    WriteImageFile(std::string(dir) + "/metafile-qpainter.png", kWidth, kHeight, direct);
  }
}

}  // namespace

BENCHMARK(BM_PlayPicture2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSamePrimitives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayPictureVsQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
