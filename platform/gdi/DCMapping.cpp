// TDC: the mapping from logical to device units (the rule in DC.h) and the clipping.
#include <algorithm>
#include <cmath>

#include "platform/gdi/DCCore.h"

namespace gdi {
namespace {

using i128 = __int128;

// The divisor must not be 0; a negative one is first made positive by flipping both signs, so the
// remainder's sign can be tested simply.
int64_t FloorDiv(i128 n, i128 d) {
  if (d < 0) n = -n, d = -d;
  i128 q = n / d;
  // C++ division cuts towards zero, so a negative quotient with a remainder goes one lower: -7 / 2
  // gives -3, then -4.
  if (n % d != 0 && n < 0) --q;
  // Far beyond any image, and small enough that sums and doubled values stay in 64 bits.
  return int64_t(std::clamp<i128>(q, -(i128(1) << 40), i128(1) << 40));
}

// floor(v * num / den + 1/2), exactly
int64_t MulDivRound(int64_t v, int64_t num, int64_t den) {
  // Doubling both sides adds the half without fractions. 5 * 1 / 2 gives 12 / 4 = 3 and -5 * 1 / 2
  // gives -8 / 4 = -2, so halves go up on both sides of the origin and the spacing does not change
  // there. The 128-bit products keep large coordinates from overflowing.
  return FloorDiv(i128(v) * num * 2 + den, i128(den) * 2);
}

// The viewport extent of an isotropic mapping: the axis with the larger scale is shrunk.
void Isotropize(TDCState& s) {
  // Compares vex / wex with vey / wey by cross-multiplying, which avoids rounding. The extents are
  // widened before abs, as the smallest int32 has no positive counterpart.
  i128 sx = i128(std::abs(int64_t(s.vex))) * std::abs(int64_t(s.wey));
  i128 sy = i128(std::abs(int64_t(s.vey))) * std::abs(int64_t(s.wex));
  if (sx == sy) return;
  if (sx > sy) {
    // With window 100 by 100 and viewport 200 by 100, the x scale is larger and vex becomes 100 *
    // 100 / 100 = 100. The sign is kept, so a flipped axis stays flipped, and the result is at
    // least 1 because ToLogical divides by it.
    int64_t v = std::abs(MulDivRound(s.wex, std::abs(int64_t(s.vey)), std::abs(int64_t(s.wey))));
    s.vex = (s.vex < 0 ? -1 : 1) * int32_t(std::clamp<int64_t>(v, 1, INT32_MAX));
  } else {
    int64_t v = std::abs(MulDivRound(s.wey, std::abs(int64_t(s.vex)), std::abs(int64_t(s.wex))));
    s.vey = (s.vey < 0 ? -1 : 1) * int32_t(std::clamp<int64_t>(v, 1, INT32_MAX));
  }
}

// Only these two modes let callers set the extents.
bool Scalable(int mode) {
  return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

}  // namespace
}  // namespace gdi

using gdi::P64;

// TDCCore

namespace {
int64_t RoundWorld(double v) {
  constexpr double kFar = double(int64_t(1) << 40);
  // The clamp comes before the cast, since converting a double that does not fit into int64_t is
  // undefined. Halves go up, as in MulDivRound: 2.5 gives 3 and -2.5 gives -2.
  return int64_t(std::floor(std::clamp(v, -kFar, kFar) + 0.5));
}
}  // namespace

// Applies the world transform first, then the window and viewport mapping. In MM_LOMETRIC with
// origins at 0, the point (254, 254) becomes (96, -96).
P64 TDCCore::ToDevice(int64_t x, int64_t y) const {
  const TDCState& s = state;
  if (s.hasWorld) {
    const XFORM& m = s.world;
    // Held apart because the formula for y still needs the old x.
    int64_t wx = RoundWorld(m.eM11 * double(x) + m.eM21 * double(y) + m.eDx);
    y = RoundWorld(m.eM12 * double(x) + m.eM22 * double(y) + m.eDy);
    x = wx;
  }
  return {s.vox + gdi::MulDivRound(x - s.wox, s.vex, s.wex),
          s.voy + gdi::MulDivRound(y - s.woy, s.vey, s.wey)};
}

// Undoes the steps in reverse order: viewport and window first, then the inverse of the world
// matrix. Both directions round, so a round trip need not return the same point: in MM_LOMETRIC, 1
// maps to 0 and back to 0.
P64 TDCCore::ToLogical(int64_t x, int64_t y) const {
  const TDCState& s = state;
  P64 page{s.wox + gdi::MulDivRound(x - s.vox, s.wex, s.vex),
           s.woy + gdi::MulDivRound(y - s.voy, s.wey, s.vey)};
  if (!s.hasWorld) return page;
  const XFORM& m = s.world;
  double det = double(m.eM11) * m.eM22 - double(m.eM12) * m.eM21;
  // A matrix without an inverse yields the point before the world step instead of dividing by
  // zero.
  if (det == 0) return page;
  double px = double(page.x) - m.eDx, py = double(page.y) - m.eDy;
  return {RoundWorld((px * m.eM22 - py * m.eM21) / det), RoundWorld((py * m.eM11 - px * m.eM12) / det)};
}

// For callers that need a Qt point: far coordinates are held at the int32 limits instead of
// wrapping into the image.
QPoint TDCCore::Dev(int64_t x, int64_t y) const {
  P64 p = ToDevice(x, y);
  return QPoint(gdi::Clamp32(p.x), gdi::Clamp32(p.y));
}

// Scales a length, so origins and signs drop out. With a world transform, the factor is the length
// of the transformed x unit vector: a quarter turn has eM11 = 0 and eM12 = 1 or -1, which gives 1
// and keeps a pen's width.
int64_t TDCCore::ScaleX(int64_t length) const {
  if (state.hasWorld)
    length = RoundWorld(double(std::abs(length)) * std::hypot(state.world.eM11, state.world.eM12));
  return std::abs(
      gdi::MulDivRound(std::abs(length), std::abs(int64_t(state.vex)), std::abs(int64_t(state.wex))));
}

int64_t TDCCore::ScaleY(int64_t length) const {
  if (state.hasWorld)
    length = RoundWorld(double(std::abs(length)) * std::hypot(state.world.eM21, state.world.eM22));
  return std::abs(
      gdi::MulDivRound(std::abs(length), std::abs(int64_t(state.vey)), std::abs(int64_t(state.wey))));
}

gdi::MapFn TDCCore::Mapper() const {
  // Captures this, so the function must not outlive the core, and it follows later changes of the
  // mapping.
  return [this](P64 p) { return ToDevice(p.x, p.y); };
}

// Mapping

int TDC::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  TDCState& s = core_->state;
  int old = s.mapMode;
  s.mapMode = mode;
  struct Fixed {
    int32_t w, v;
  };
  // Window and viewport extents by mode, starting at MM_TEXT, so the order must match the mode
  // constants. The rows after the first are units per inch against 96 pixels per inch, for example
  // 1440 twips.
  static const Fixed fixed[] = {{1, 1}, {254, 96}, {2540, 96}, {100, 96}, {1000, 96}, {1440, 96}};
  if (mode <= MM_TWIPS) {
    const Fixed& f = fixed[mode - MM_TEXT];
    s.wex = s.wey = f.w;
    s.vex = f.v;
    // All fixed modes but MM_TEXT have y pointing up, hence the negative extent.
    s.vey = mode == MM_TEXT ? f.v : -f.v;
  } else if (mode == MM_ISOTROPIC) {
    // Keeps the extents of the previous mode and only evens out their scales; MM_ANISOTROPIC takes
    // them over unchanged.
    gdi::Isotropize(s);
  }
  return old;
}

int TDC::GetMapMode() const {
  return core_->state.mapMode;
}

bool TDC::SetWindowOrg(const TPoint& origin, TPoint* oldOrigin) {
  TDCState& s = core_->state;
  // The old origin is written before the new one is stored, so the caller gets the previous value.
  if (oldOrigin) *oldOrigin = TPoint(s.wox, s.woy);
  s.wox = origin.x, s.woy = origin.y;
  return true;
}

bool TDC::SetViewportOrg(const TPoint& origin, TPoint* oldOrigin) {
  TDCState& s = core_->state;
  if (oldOrigin) *oldOrigin = TPoint(s.vox, s.voy);
  s.vox = origin.x, s.voy = origin.y;
  return true;
}

bool TDC::OffsetWindowOrg(const TPoint& delta, TPoint* oldOrigin) {
  TDCState& s = core_->state;
  // Added in 64 bits and clamped, so an offset past the int32 range stops at the limit instead of
  // wrapping.
  return SetWindowOrg(TPoint(gdi::Clamp32(int64_t(s.wox) + delta.x), gdi::Clamp32(int64_t(s.woy) + delta.y)),
                      oldOrigin);
}

bool TDC::OffsetViewportOrg(const TPoint& delta, TPoint* oldOrigin) {
  TDCState& s = core_->state;
  return SetViewportOrg(
      TPoint(gdi::Clamp32(int64_t(s.vox) + delta.x), gdi::Clamp32(int64_t(s.voy) + delta.y)), oldOrigin);
}

bool TDC::SetWindowExt(const TSize& extent, TSize* oldExtent) {
  TDCState& s = core_->state;
  // Reported even when the new extent is refused or the mode ignores it.
  if (oldExtent) *oldExtent = TSize(s.wex, s.wey);
  // Extents serve as divisors in ToDevice and ToLogical, so 0 must never be stored.
  if (extent.cx == 0 || extent.cy == 0) return false;
  if (!gdi::Scalable(s.mapMode)) return true;  // fixed modes keep their extents
  s.wex = extent.cx, s.wey = extent.cy;
  // Isotropic mode corrects the viewport, not the window, so this call can change the viewport
  // extents too.
  if (s.mapMode == MM_ISOTROPIC) gdi::Isotropize(s);
  return true;
}

bool TDC::SetViewportExt(const TSize& extent, TSize* oldExtent) {
  TDCState& s = core_->state;
  if (oldExtent) *oldExtent = TSize(s.vex, s.vey);
  if (extent.cx == 0 || extent.cy == 0) return false;
  if (!gdi::Scalable(s.mapMode)) return true;
  s.vex = extent.cx, s.vey = extent.cy;
  // One of the extents just set may shrink here, so GetViewportExt can return less than the caller
  // asked for.
  if (s.mapMode == MM_ISOTROPIC) gdi::Isotropize(s);
  return true;
}

bool TDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* oldExtent) {
  TDCState& s = core_->state;
  if (xDenom == 0 || yDenom == 0) return false;
  // A result that rounds to 0 is refused by SetViewportExt: an extent of 1 scaled by 1 / 4 gives
  // 0, so the call returns false and the extent stays 1.
  TSize next(gdi::Clamp32(gdi::MulDivRound(s.vex, xNum, xDenom)),
             gdi::Clamp32(gdi::MulDivRound(s.vey, yNum, yDenom)));
  return SetViewportExt(next, oldExtent);
}

bool TDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom, TSize* oldExtent) {
  TDCState& s = core_->state;
  if (xDenom == 0 || yDenom == 0) return false;
  // Clamped to int32 before it is stored; SetWindowExt then applies the rules for zero and for the
  // mode.
  TSize next(gdi::Clamp32(gdi::MulDivRound(s.wex, xNum, xDenom)),
             gdi::Clamp32(gdi::MulDivRound(s.wey, yNum, yDenom)));
  return SetWindowExt(next, oldExtent);
}

TPoint TDC::GetWindowOrg() const {
  return TPoint(core_->state.wox, core_->state.woy);
}
TSize TDC::GetWindowExt() const {
  return TSize(core_->state.wex, core_->state.wey);
}
TPoint TDC::GetViewportOrg() const {
  return TPoint(core_->state.vox, core_->state.voy);
}
TSize TDC::GetViewportExt() const {
  return TSize(core_->state.vex, core_->state.vey);
}

namespace {
// Converts the points in place. A count of 0 succeeds, but a null pointer fails even then.
template <class Map>
bool Convert(TPoint* points, int count, Map map) {
  if (!points || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    P64 p = map(points[i]);
    points[i] = TPoint(gdi::Clamp32(p.x), gdi::Clamp32(p.y));
  }
  return true;
}
}  // namespace

bool TDC::LPtoDP(TPoint* points, int count) const {
  return Convert(points, count, [this](const TPoint& p) { return core_->ToDevice(p.x, p.y); });
}

bool TDC::LPtoDP(TRect& rect) const {
  TPoint corners[2] = {rect.TopLeft(), rect.BottomRight()};
  LPtoDP(corners, 2);
  // The corners are not sorted, so in a mode with y upwards top can end up greater than bottom.
  rect = TRect(corners[0], corners[1]);
  return true;
}

bool TDC::DPtoLP(TPoint* points, int count) const {
  return Convert(points, count, [this](const TPoint& p) { return core_->ToLogical(p.x, p.y); });
}

bool TDC::DPtoLP(TRect& rect) const {
  TPoint corners[2] = {rect.TopLeft(), rect.BottomRight()};
  DPtoLP(corners, 2);
  rect = TRect(corners[0], corners[1]);
  return true;
}

// Clipping

namespace {
int RegionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

int TDC::GetClipBox(TRect& box) const {
  QRegion clip = core_->Clip();
  // A missing image is an error, while an empty clipping is a valid answer; both return an empty
  // box.
  if (!core_->Image()) {
    box = TRect();
    return RGN_ERROR;
  }
  QRect r = clip.boundingRect();
  if (clip.isEmpty()) {
    box = TRect();
    return NULLREGION;
  }
  // QRect's right and bottom are the last pixels inside, so 1 is added to get the outer edges that
  // TRect uses. Normalized then sorts the corners for mappings that flip an axis.
  P64 a = core_->ToLogical(r.left(), r.top()),
      b = core_->ToLogical(int64_t(r.right()) + 1, int64_t(r.bottom()) + 1);
  box = TRect(gdi::Clamp32(a.x), gdi::Clamp32(a.y), gdi::Clamp32(b.x), gdi::Clamp32(b.y)).Normalized();
  return RegionType(clip);
}

TRect TDC::GetClipBox() const {
  TRect r;
  GetClipBox(r);
  return r;
}

int TDC::SelectClipRgn(const TRegion& region) {
  return SelectClipRgn(region.GetHandle());
}

int TDC::SelectClipRgn(HRGN region) {
  TDCState& s = core_->state;
  // A null handle removes the clipping, which leaves the image's own rectangle as the limit.
  if (!region) {
    s.hasClip = false;
    s.clip = QRegion();
    return SIMPLEREGION;
  }
  auto o = gdi::Lookup(region);
  QImage* img = core_->Image();
  // Returns before anything is stored, so a failed call keeps the earlier clipping.
  if (!o || o->type != OBJ_REGION || !o->region || !img) return RGN_ERROR;
  // The region is taken as device pixels, hence the mapping that returns each point unchanged. It
  // replaces the old clipping and is not intersected with it.
  s.clip = gdi::Pixels(
      *o->region, [](P64 p) { return p; }, img->rect());
  s.hasClip = true;
  return RegionType(s.clip);
}

int TDC::IntersectClipRect(const TRect& rect) {
  QImage* img = core_->Image();
  if (!img) return RGN_ERROR;
  P64 a = core_->ToDevice(rect.left, rect.top), b = core_->ToDevice(rect.right, rect.bottom);
  QRegion r = gdi::RectPixels(a.x, a.y, b.x, b.y, img->rect());
  TDCState& s = core_->state;
  // Clip() also covers the case without clipping, where it gives the image's rectangle, so no
  // separate branch is needed.
  s.clip = core_->Clip() & r;
  s.hasClip = true;
  return RegionType(s.clip);
}

int TDC::ExcludeClipRect(const TRect& rect) {
  QImage* img = core_->Image();
  if (!img) return RGN_ERROR;
  P64 a = core_->ToDevice(rect.left, rect.top), b = core_->ToDevice(rect.right, rect.bottom);
  QRegion r = gdi::RectPixels(a.x, a.y, b.x, b.y, img->rect());
  TDCState& s = core_->state;
  // Subtracting needs an area to start from; without clipping that is the image's rectangle, which
  // is why the result is stored as a real clip.
  s.clip = core_->Clip() - r;
  s.hasClip = true;
  return RegionType(s.clip);
}

int TDC::OffsetClipRgn(const TPoint& delta) {
  TDCState& s = core_->state;
  if (!s.hasClip) return SIMPLEREGION;
  // The offset is the difference of two mapped points, so the origins cancel: with a viewport
  // origin of 50 in MM_TEXT, a delta of 10 maps to 60 - 50 = 10.
  P64 o = core_->ToDevice(0, 0), d = core_->ToDevice(delta.x, delta.y);
  constexpr int64_t kFar = 1 << 24;  // past any image: the clipping is then empty
  s.clip.translate(int(std::clamp<int64_t>(d.x - o.x, -kFar, kFar)),
                   int(std::clamp<int64_t>(d.y - o.y, -kFar, kFar)));
  return RegionType(s.clip);
}

bool TDC::PtVisible(const TPoint& point) const {
  return core_->Clip().contains(core_->Dev(point.x, point.y));
}

// World transforms

namespace {
// The comparison is exact; a matrix that is only nearly the identity still takes the world step.
bool IsIdentity(const XFORM& m) {
  return m.eM11 == 1 && m.eM12 == 0 && m.eM21 == 0 && m.eM22 == 1 && m.eDx == 0 && m.eDy == 0;
}

// a then b (row vectors: p' = p a b)
XFORM Multiply(const XFORM& a, const XFORM& b) {
  // The order matters: doubling and then moving by 10 takes 3 to 16, while moving first takes it
  // to 26.
  XFORM r;
  r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
  r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
  r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
  r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
  r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
  r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
  return r;
}

// Infinity or NaN in a single field would spread into the mapped coordinates, so SetWorldTransform
// refuses such a matrix.
bool Finite(const XFORM& m) {
  return std::isfinite(m.eM11) && std::isfinite(m.eM12) && std::isfinite(m.eM21) && std::isfinite(m.eM22) &&
         std::isfinite(m.eDx) && std::isfinite(m.eDy);
}
}  // namespace

int TDC::SetGraphicsMode(int mode) {
  TDCState& s = core_->state;
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  int old = s.graphicsMode;
  s.graphicsMode = mode;
  // World transforms exist only in advanced mode, so leaving it drops the current one; otherwise
  // ToDevice would go on applying it.
  if (mode == GM_COMPATIBLE) s.world = XFORM(), s.hasWorld = false;
  return old;
}

int TDC::GetGraphicsMode() const {
  return core_->state.graphicsMode;
}

bool TDC::SetWorldTransform(const XFORM& xform) {
  TDCState& s = core_->state;
  if (s.graphicsMode != GM_ADVANCED || !Finite(xform)) return false;
  s.world = xform;
  // An identity matrix clears the flag, so ToDevice skips the floating-point step and its
  // rounding.
  s.hasWorld = !IsIdentity(xform);
  return true;
}

bool TDC::ModifyWorldTransform(const XFORM* xform, DWORD mode) {
  TDCState& s = core_->state;
  if (s.graphicsMode != GM_ADVANCED) return false;
  switch (mode) {
    case MWT_IDENTITY:
      return SetWorldTransform(XFORM());
    case MWT_LEFTMULTIPLY:
      // Left means that the new matrix acts before the present one, right that it acts after. Both
      // need a matrix, while MWT_IDENTITY ignores the pointer, so it may be null. The product goes
      // through SetWorldTransform, which checks it for overflow to infinity.
      return xform && SetWorldTransform(Multiply(*xform, s.world));
    case MWT_RIGHTMULTIPLY:
      return xform && SetWorldTransform(Multiply(s.world, *xform));
    default:
      return false;
  }
}

bool TDC::GetWorldTransform(XFORM& xform) const {
  xform = core_->state.world;
  return true;
}
