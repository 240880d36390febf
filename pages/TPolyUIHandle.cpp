#include "pages/TPolyUIHandle.h"

#include <algorithm>
#include <limits>

#include "platform/gdi/DC.h"
#include "platform/window/Cursor.h"

namespace {

using Wide = __int128;  // products of two 33-bit differences and a third factor stay exact

int64_t Half(int64_t v) {
  return v / 2;  // truncated: half of -7 is -3
}

int32_t Clamp32(int64_t v) {
  return int32_t(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

Wide CeilDiv(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

// The polygon region in winding fill mode, as pixels: a pixel belongs to it when its centre lies
// inside; a centre exactly on an edge belongs to the span it opens (left) and not to the one it
// closes (right), so shapes that share an edge never share a pixel.
class TPolygonRegion {
 public:
  explicit TPolygonRegion(const std::vector<TPoint>& points) : p_(points) {}

  // The covered pixels of one row, as [from, to) runs, left to right.
  std::vector<std::pair<int64_t, int64_t>> Row(int64_t y) const {
    struct Crossing {
      Wide num, den;  // twice the x of the crossing, as a fraction with den > 0
      int dir;
    };
    std::vector<Crossing> xs;
    const size_t n = p_.size();
    for (size_t i = 0; i < n; ++i) {
      const TPoint& a = p_[i];
      const TPoint& b = p_[(i + 1) % n];
      if (a.y == b.y) continue;
      int64_t lo = std::min<int64_t>(a.y, b.y), hi = std::max<int64_t>(a.y, b.y);
      if (y < lo || y >= hi) continue;  // the row's centre y + 0.5 never meets a vertex
      Wide dy = Wide(b.y) - a.y;
      Wide num = 2 * Wide(a.x) * dy + (2 * Wide(y) + 1 - 2 * Wide(a.y)) * (Wide(b.x) - a.x);
      Wide den = dy;
      if (den < 0) num = -num, den = -den;
      xs.push_back({num, den, b.y > a.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(),
              [](const Crossing& l, const Crossing& r) { return l.num * r.den < r.num * l.den; });
    std::vector<std::pair<int64_t, int64_t>> runs;
    int winding = 0;
    const Crossing* open = nullptr;
    for (const Crossing& c : xs) {
      int before = winding;
      winding += c.dir;
      if (before == 0 && winding != 0) {
        open = &c;
      } else if (before != 0 && winding == 0 && open) {
        // pixel x is covered when open <= 2x + 1 < close (doubled units)
        int64_t from = int64_t(CeilDiv(open->num - open->den, 2 * open->den));
        int64_t to = int64_t(CeilDiv(c.num - c.den, 2 * c.den));
        if (from < to) runs.emplace_back(from, to);
        open = nullptr;
      }
    }
    return runs;
  }

  bool Contains(const TPoint& pt) const {
    if (p_.size() < 3) return false;
    for (const auto& [from, to] : Row(pt.y))
      if (pt.x >= from && pt.x < to) return true;
    return false;
  }

  // The box of the covered pixels; empty (null) when none is covered. Taller than any real page,
  // the box is the vertices' extent, so a damaged page cannot make a box cost billions of rows.
  TRect Bounds() const {
    if (p_.size() < 3 || Collinear()) return TRect();
    int64_t minX = p_[0].x, maxX = p_[0].x, minY = p_[0].y, maxY = p_[0].y;
    for (const TPoint& q : p_) {
      minX = std::min<int64_t>(minX, q.x), maxX = std::max<int64_t>(maxX, q.x);
      minY = std::min<int64_t>(minY, q.y), maxY = std::max<int64_t>(maxY, q.y);
    }
    if (maxY - minY > kExactRows) return TRect(Clamp32(minX), Clamp32(minY), Clamp32(maxX), Clamp32(maxY));
    bool any = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (int64_t y = minY; y < maxY; ++y) {
      auto runs = Row(y);
      if (runs.empty()) continue;
      if (!any) left = runs.front().first, right = runs.back().second, top = y;
      any = true;
      left = std::min(left, runs.front().first);
      right = std::max(right, runs.back().second);
      bottom = y + 1;
    }
    if (!any) return TRect();
    return TRect(Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom));
  }

 private:
  static constexpr int64_t kExactRows = 1 << 16;

  bool Collinear() const {
    const TPoint& o = p_[0];
    for (size_t i = 1; i + 1 < p_.size(); ++i) {
      Wide ax = Wide(p_[i].x) - o.x, ay = Wide(p_[i].y) - o.y;
      Wide bx = Wide(p_[i + 1].x) - o.x, by = Wide(p_[i + 1].y) - o.y;
      if (ax * by - ay * bx != 0) return false;
    }
    return true;
  }

  const std::vector<TPoint>& p_;
};

// The dashed white XOR pen, the hollow brush and a black background, selected for one outline and
// put back afterwards with the drawing mode and background colour. In OPAQUE mode the dash gaps
// are drawn black, which XOR leaves as they were.
class TXorOutline {
 public:
  explicit TXorOutline(TDC& dc)
      : dc_(dc),
        pen_(RGB(255, 255, 255), 1, PS_DASH),
        rop_(dc.GetROP2()),
        bk_(dc.GetBkColor()),
        oldPen_(dc.SelectObject(pen_.GetHandle())),
        oldBrush_(dc.SelectObject(GetStockObject(NULL_BRUSH))) {
    dc.SetROP2(R2_XORPEN);
    dc.SetBkColor(RGB(0, 0, 0));
  }
  ~TXorOutline() {
    if (oldBrush_) dc_.SelectObject(oldBrush_);
    if (oldPen_) dc_.SelectObject(oldPen_);
    dc_.SetBkColor(bk_);
    if (rop_) dc_.SetROP2(rop_);
  }
  TXorOutline(const TXorOutline&) = delete;
  TXorOutline& operator=(const TXorOutline&) = delete;

 private:
  TDC& dc_;
  TPen pen_;
  int rop_;
  COLORREF bk_;
  HGDIOBJ oldPen_, oldBrush_;
};

bool InvertBox(TDC& dc, int64_t left, int64_t top, int64_t width, int64_t height) {
  return dc.InvertRect(TRect(Clamp32(left), Clamp32(top), Clamp32(left + width), Clamp32(top + height)));
}

}  // namespace

TPolyUIHandle::TPolyUIHandle(const TRect& frame, unsigned style, int32_t thickness)
    : frame_(frame), style_(style), handleSize_(thickness, thickness) {}

TPolyUIHandle::TPolyUIHandle(std::span<const TPoint> points, int32_t count, unsigned style, int32_t thickness)
    : polygon_(1), style_(style), handleSize_(thickness, thickness) {
  size_t n = std::min(points.size(), size_t(std::max(count, 0)));
  points_.assign(points.begin(), points.begin() + n);
  count_ = int32_t(n);
}

void TPolyUIHandle::Move(int32_t dx, int32_t dy) {
  auto shift = [](int32_t& v, int32_t d) { v = Clamp32(int64_t(v) + d); };
  if (!polygon_) {
    shift(frame_.left, dx), shift(frame_.right, dx);
    shift(frame_.top, dy), shift(frame_.bottom, dy);
    return;
  }
  for (TPoint& p : points_) shift(p.x, dx), shift(p.y, dy);
}

TRect TPolyUIHandle::GetBoundingRect() const {
  if (!polygon_) return frame_;
  return TPolygonRegion(points_).Bounds();
}

bool TPolyUIHandle::InRegion(const TPoint& p) const {
  return TPolygonRegion(points_).Contains(p);
}

int TPolyUIHandle::VertexHandleAt(const TPoint& p) const {
  const int64_t hw = Half(handleSize_.cx), hh = Half(handleSize_.cy);
  for (size_t i = 0; i < points_.size(); ++i) {
    const int64_t x = points_[i].x, y = points_[i].y;
    if (p.x >= x - hw && p.x < x + hw && p.y >= y - hh && p.y < y + hh) return int(i);
  }
  return -1;
}

int TPolyUIHandle::RectHitTest(const TPoint& p) const {
  const TRect outer = GetBoundingRect();
  const int64_t x = p.x, y = p.y, w = handleSize_.cx, h = handleSize_.cy;
  if (!(x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom)) return Outside;
  const int64_t il = int64_t(outer.left) + w, it = int64_t(outer.top) + h;
  const int64_t ir = int64_t(outer.right) - w, ib = int64_t(outer.bottom) - h;
  if (x >= il && x < ir && y >= it && y < ib) return Centre;
  if (!(style_ & Handles)) return Centre;
  int column;
  if (x < il) {
    column = 0;
  } else if (x >= ir) {
    column = 2;
  } else {
    const int64_t mid = il + Half(ir - il);
    if (x < mid - Half(w) || x > mid + Half(w)) return Centre;
    column = 1;
  }
  if (y < it) return column;
  if (y >= ib) return column + 6;
  const int64_t mid = it + Half(ib - it);
  if (y < mid - Half(h) || y > mid + Half(h)) return Centre;
  return column + 3;
}

int TPolyUIHandle::HitTest(const TPoint& p) const {
  if (!polygon_) return RectHitTest(p);
  if (!InRegion(p)) return Outside;
  if (!(style_ & Handles)) return Centre;
  return VertexHandleAt(p) >= 0 ? Vertex : Centre;
}

int TPolyUIHandle::VertexAt(const TPoint& p) const {
  if (!polygon_ || !InRegion(p)) return -1;
  return VertexHandleAt(p);
}

int TPolyUIHandle::GetCursorId(int hitCode) {
  static const int kCursors[] = {IDC_SIZENWSE, IDC_SIZENS,   IDC_SIZENESW, IDC_SIZEWE,  IDC_ARROW,
                                 IDC_SIZEWE,   IDC_SIZENESW, IDC_SIZENS,   IDC_SIZENWSE};
  if (hitCode >= 0 && hitCode < int(std::size(kCursors))) return kCursors[hitCode];
  if (hitCode == Vertex) return IDC_SIZEALL;
  return 0;
}

void TPolyUIHandle::PaintRectHandles(TDC& dc) const {
  const TRect frame = GetBoundingRect();
  int64_t l = frame.left, t = frame.top, r = frame.right, b = frame.bottom;
  if (style_ & DashedFrame) ++l, ++t, --r, --b;  // inside the frame
  const int64_t s = handleSize_.cx;
  const int64_t xs[3] = {l, l + (Half(r - l) - Half(s)), r - s};
  const int64_t ys[3] = {t, t + (Half(b - t) - Half(s)), b - s};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      if (row != 1 || column != 1) InvertBox(dc, xs[column], ys[row], s, s);
}

void TPolyUIHandle::Paint(TDC& dc) const {
  const int rop = dc.GetROP2();
  if (polygon_ && GetBoundingRect().IsNull()) return;  // an empty polygon shows nothing
  if (style_ & DashedFrame) {
    TXorOutline outline(dc);
    if (polygon_)
      dc.Polygon(points_.data(), count_);
    else
      dc.Rectangle(frame_);
  }
  if (style_ & Handles) {
    if (!polygon_) {
      PaintRectHandles(dc);
    } else {
      const int64_t h = Half(handleSize_.cx);
      for (const TPoint& p : points_) InvertBox(dc, int64_t(p.x) - h, int64_t(p.y) - h, 2 * h, 2 * h);
    }
  }
  if (rop) dc.SetROP2(rop);
}

void DrawXorFrame(TDC& dc, const TRect& rect) {
  TXorOutline outline(dc);
  dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
}
