// TDC: paths. Shape calls between BeginPath and EndPath add figures (device pixels, kept in
// 1/16 pixel) instead of drawing; the path is then filled, stroked or made the clipping.
#include <cmath>

#include "platform/gdi/DCDrawing.h"

namespace gdi {
namespace {
constexpr int64_t kSub = 16;

P64 Sub(P64 p) {
  return {p.x * kSub, p.y * kSub};
}
// Rounds to the nearest sixteenth: a coordinate of 2.53 becomes 40.48 and is stored as 40.
P64 SubF(const QPointF& p) {
  return {int64_t(std::llround(p.x() * kSub)), int64_t(std::llround(p.y() * kSub))};
}

// pathFigures and pathClosed run in parallel, one flag for each figure, so whatever adds a figure
// has to push to both.
void NewFigure(TDCState& s, P64 first) {
  s.pathFigures.push_back({first});
  s.pathClosed.push_back(false);
}
}  // namespace

void PathMove(TDCCore& c, P64 device) {
  NewFigure(c.state, Sub(device));
}

// With no figure yet, or after a closed one, the line starts a new figure at the current position.
// The caller must therefore move the current position only after this call.
void PathLine(TDCCore& c, P64 device) {
  TDCState& s = c.state;
  if (s.pathFigures.empty() || s.pathClosed.back()) NewFigure(s, Sub(c.ToDevice(s.current.x, s.current.y)));
  s.pathFigures.back().push_back(Sub(device));
}

void PathFigure(TDCCore& c, const std::vector<P64>& device, bool closed) {
  TDCState& s = c.state;
  std::vector<P64> f;
  for (P64 p : device) f.push_back(Sub(p));
  s.pathFigures.push_back(std::move(f));
  s.pathClosed.push_back(closed);
}

// Each subpath becomes a closed figure of its own, so a following PathLine starts afresh.
void PathAddQt(TDCCore& c, const QPainterPath& device) {
  for (const QPolygonF& poly : device.toSubpathPolygons()) {
    std::vector<P64> f;
    for (const QPointF& p : poly) f.push_back(SubF(p));
    c.state.pathFigures.push_back(std::move(f));
    c.state.pathClosed.push_back(true);
  }
}

// Continues the open figure with the first subpath only. Its point 0 is used just when a new
// figure has to be started; otherwise the figure's last point takes its place and the loop begins
// at 1.
void PathAppendQt(TDCCore& c, const QPainterPath& device) {
  TDCState& s = c.state;
  QList<QPolygonF> polys = device.toSubpathPolygons();
  if (polys.isEmpty()) return;
  if (s.pathFigures.empty() || s.pathClosed.back()) NewFigure(s, SubF(polys[0].value(0)));
  for (int i = 1; i < polys[0].size(); ++i) s.pathFigures.back().push_back(SubF(polys[0][i]));
}

namespace {
QRegion PathPixels(const TDCCore& c, const QRect& bounds) {
  return ScaledPolygonPixels(c.state.pathFigures, c.state.polyFillMode == WINDING, kSub, bounds);
}

void ClearPath(TDCState& s) {
  s.pathOpen = s.pathDone = false;
  s.pathFigures.clear();
  s.pathClosed.clear();
}

void StrokeFigures(Canvas& cv) {
  const TDCState& s = cv.c.state;
  for (size_t i = 0; i < s.pathFigures.size(); ++i) {
    std::vector<P64> pts;
    for (P64 p : s.pathFigures[i]) {
      // Goes back to whole pixels, halves upwards on both sides of zero: 40 is 2.5 and gives 3,
      // -40 is -2.5 and gives -2. Neighbouring points that land on the same pixel are merged, so
      // the stroke gets no zero-length segments.
      P64 d{int64_t(std::floor(double(p.x) / kSub + 0.5)), int64_t(std::floor(double(p.y) / kSub + 0.5))};
      if (pts.empty() || pts.back().x != d.x || pts.back().y != d.y) pts.push_back(d);
    }
    Stroke(cv, pts, s.pathClosed[i]);
  }
}
}  // namespace

}  // namespace gdi

using namespace gdi;

// Discards any earlier path, finished or not.
bool TDC::BeginPath() {
  ClearPath(core_->state);
  core_->state.pathOpen = true;
  return true;
}

bool TDC::EndPath() {
  if (!core_->state.pathOpen) return false;
  core_->state.pathOpen = false;
  core_->state.pathDone = true;
  return true;
}

bool TDC::AbortPath() {
  ClearPath(core_->state);
  return true;
}

// Only marks the last figure; the closing edge is left to whoever strokes it.
bool TDC::CloseFigure() {
  TDCState& s = core_->state;
  if (!s.pathOpen || s.pathFigures.empty()) return false;
  s.pathClosed.back() = true;
  return true;
}

bool TDC::FillPath() {
  TDCState& s = core_->state;
  Canvas cv(*core_);
  // A failed call returns before ClearPath, so a finished path survives it; success uses the path
  // up.
  if (!s.pathDone || !cv.img) return false;
  FillPixels(cv, PathPixels(*core_, cv.img->rect()), BrushInk(s, s.brushData, s.rop2));
  ClearPath(s);
  return true;
}

bool TDC::StrokePath() {
  TDCState& s = core_->state;
  Canvas cv(*core_);
  if (!s.pathDone || !cv.img) return false;
  StrokeFigures(cv);
  ClearPath(s);
  return true;
}

bool TDC::StrokeAndFillPath() {
  TDCState& s = core_->state;
  Canvas cv(*core_);
  if (!s.pathDone || !cv.img) return false;
  FillPixels(cv, PathPixels(*core_, cv.img->rect()), BrushInk(s, s.brushData, s.rop2));
  // The outline comes after the fill so that it lies on top.
  StrokeFigures(cv);
  ClearPath(s);
  return true;
}

bool TDC::SelectClipPath(int mode) {
  TDCState& s = core_->state;
  QImage* img = core_->Image();
  // The range check leaves RGN_COPY as the one mode that can reach the default case.
  if (!s.pathDone || !img || mode < RGN_AND || mode > RGN_COPY) return false;
  QRegion path = PathPixels(*core_, img->rect()), now = core_->Clip();
  switch (mode) {
    case RGN_AND:
      s.clip = now & path;
      break;
    case RGN_OR:
      s.clip = now | path;
      break;
    case RGN_XOR:
      s.clip = now ^ path;
      break;
    case RGN_DIFF:
      s.clip = now - path;
      break;
    default:
      s.clip = path;
  }
  // Set even if the region came out empty: TDCPainter applies the clip only when this flag is on.
  s.hasClip = true;
  ClearPath(s);
  return true;
}
