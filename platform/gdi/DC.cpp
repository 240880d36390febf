// TDC: the context's state (mapping, objects, modes, clipping, saved states) and its handle.
#include "platform/gdi/DC.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DCCore.h"
#include "platform/window/Application.h"
#include "platform/window/WindowImpl.h"

namespace gdi {
namespace {

using i128 = __int128;

// Guards both the table and the counter, as contexts may be created and looked up on different
// threads.
std::mutex g_coreMutex;
// Weak references: the table keeps no context alive, its TDC objects do.
std::unordered_map<uintptr_t, std::weak_ptr<TDCCore>> g_cores;
// Handles only count upwards and are not handed out again, so an old HDC does not come to mean a
// newer context.
uintptr_t g_nextCore = 0x20000;

// Integer division cuts towards zero, so a negative quotient with a remainder is lowered by one:
// -7 / 2 gives -3, then -4. The divisor's sign is moved to the dividend first. d must not be 0.
int64_t FloorDiv(i128 n, i128 d) {
  if (d < 0) n = -n, d = -d;
  i128 q = n / d;
  if (n % d != 0 && n < 0) --q;
  // Far beyond any image, and small enough that sums and doubled values stay in 64 bits.
  return int64_t(std::clamp<i128>(q, -(i128(1) << 40), i128(1) << 40));
}

// floor(v * num / den + 1/2), exactly
int64_t MulDivRound(int64_t v, int64_t num, int64_t den) {
  // Both sides are doubled to add the half without fractions: 5 * 1 / 2 becomes (10 + 2) / 4 = 3,
  // and -5 * 1 / 2 becomes (-10 + 2) / 4 = -2. Halves thus round upwards for either sign, and the
  // 128-bit products leave no room for overflow from 32-bit extents.
  return FloorDiv(i128(v) * num * 2 + den, i128(den) * 2);
}

// The viewport extent of an isotropic mapping: the axis with the larger scale is shrunk.
void Isotropize(TDCState& s) {
  // Compares the scales vex / wex and vey / wey by cross-multiplying, without rounding. Window 100
  // x 100 and viewport 200 x 300 give sx = 20000 and sy = 30000, so vey shrinks to 100 * 200 / 100
  // = 200. Signs are kept, and the lower bound of 1 keeps an extent from becoming a zero divisor
  // in ToLogical().
  i128 sx = i128(std::abs(int64_t(s.vex))) * std::abs(int64_t(s.wey));
  i128 sy = i128(std::abs(int64_t(s.vey))) * std::abs(int64_t(s.wex));
  if (sx == sy) return;
  if (sx > sy) {
    int64_t v = std::abs(MulDivRound(s.wex, std::abs(int64_t(s.vey)), std::abs(int64_t(s.wey))));
    s.vex = (s.vex < 0 ? -1 : 1) * int32_t(std::clamp<int64_t>(v, 1, INT32_MAX));
  } else {
    int64_t v = std::abs(MulDivRound(s.wey, std::abs(int64_t(s.vex)), std::abs(int64_t(s.wex))));
    s.vey = (s.vey < 0 ? -1 : 1) * int32_t(std::clamp<int64_t>(v, 1, INT32_MAX));
  }
}

bool Scalable(int mode) {
  return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

}  // namespace

// Saturates where a plain cast would wrap a far coordinate round to the other side.
int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void RegisterCore(const std::shared_ptr<TDCCore>& core) {
  std::lock_guard<std::mutex> l(g_coreMutex);
  uintptr_t h = g_nextCore;
  g_nextCore += 4;
  g_cores[h] = core;
  core->handle = reinterpret_cast<HDC>(h);
}

void UnregisterCore(HDC handle) {
  std::lock_guard<std::mutex> l(g_coreMutex);
  g_cores.erase(reinterpret_cast<uintptr_t>(handle));
}

// Null both for an unknown handle and for one whose context has expired. A found core is kept
// alive by the returned pointer.
std::shared_ptr<TDCCore> FindCore(HDC handle) {
  std::lock_guard<std::mutex> l(g_coreMutex);
  auto it = g_cores.find(reinterpret_cast<uintptr_t>(handle));
  return it == g_cores.end() ? nullptr : it->second.lock();
}

// Window images may be touched on the user-interface thread, or on another one while it holds the
// message loop mutex.
bool MayDrawOnWindows() {
  return MessageQueue::IsUiThread() || GetMessageLoopMutex().IsOwnedByCaller();
}

}  // namespace gdi

using gdi::P64;

// TDCCore

QImage* TDCCore::Image() const {
  if (!valid) return nullptr;
  QImage* img = nullptr;
  if (hwnd) {
    if (!gdi::MayDrawOnWindows()) return nullptr;
    TWindow* w = GetWindowPtr(hwnd);
    img = w ? w->GetBackBuffer(false) : nullptr;
  } else if (memory) {
    img = state.bitmapImage.get();
  }
  return (img && !img->isNull() && img->format() == QImage::Format_RGB32) ? img : nullptr;
}

// Cut to the image even when a clip region is set, so the result never reaches outside the pixels.
QRegion TDCCore::Clip() const {
  QImage* img = Image();
  if (!img) return QRegion();
  QRegion all(img->rect());
  return state.hasClip ? (state.clip & all) : all;
}

QRect TDCCore::Bounds() const {
  return Clip().boundingRect();
}

// Subtracts the window origin, scales by viewport over window extent and adds the viewport origin.
// With extents 100 and 96 in x, logical 100 lands 96 pixels from the origin. The extents are
// divisors here and in ToLogical(), which is why the setters refuse 0.
P64 TDCCore::ToDevice(int64_t x, int64_t y) const {
  const TDCState& s = state;
  return {s.vox + gdi::MulDivRound(x - s.wox, s.vex, s.wex),
          s.voy + gdi::MulDivRound(y - s.woy, s.vey, s.wey)};
}

P64 TDCCore::ToLogical(int64_t x, int64_t y) const {
  const TDCState& s = state;
  return {s.wox + gdi::MulDivRound(x - s.vox, s.wex, s.vex),
          s.woy + gdi::MulDivRound(y - s.voy, s.wey, s.vey)};
}

QPoint TDCCore::Dev(int64_t x, int64_t y) const {
  P64 p = ToDevice(x, y);
  return QPoint(gdi::Clamp32(p.x), gdi::Clamp32(p.y));
}

// Scales a length, not a position: origins play no part, and the result is not negative even on a
// flipped axis.
int64_t TDCCore::ScaleX(int64_t length) const {
  return std::abs(
      gdi::MulDivRound(std::abs(length), std::abs(int64_t(state.vex)), std::abs(int64_t(state.wex))));
}

int64_t TDCCore::ScaleY(int64_t length) const {
  return std::abs(
      gdi::MulDivRound(std::abs(length), std::abs(int64_t(state.vey)), std::abs(int64_t(state.wey))));
}

// The returned function holds a pointer to this core and must not outlive it.
gdi::MapFn TDCCore::Mapper() const {
  return [this](P64 p) { return ToDevice(p.x, p.y); };
}

// TDC: construction and handle

TDC::TDC() : core_(std::make_shared<TDCCore>()) {
  core_->state.pen = GetStockObject(BLACK_PEN);
  core_->state.brush = GetStockObject(WHITE_BRUSH);
  core_->state.font = GetStockObject(SYSTEM_FONT);
  // The objects' data is stored beside their handles, in step with SelectObject(), which always
  // sets the two together.
  if (auto p = gdi::Lookup(core_->state.pen)) core_->state.penData = p->pen;
  if (auto b = gdi::Lookup(core_->state.brush)) core_->state.brushData = b->brush;
  if (auto f = gdi::Lookup(core_->state.font)) core_->state.fontData = f->font;
  // Remembered for RestorePen() and its companions, however many objects are selected in between.
  core_->firstPen = core_->state.pen;
  core_->firstBrush = core_->state.brush;
  core_->firstFont = core_->state.font;
  gdi::RegisterCore(core_);
}

// Shares the core behind the handle, so both TDC objects see and change the same state.
TDC::TDC(HDC dc) : core_(gdi::FindCore(dc)) {
  if (!core_) core_ = std::make_shared<TDCCore>();  // invalid: every call fails
}

TDC::~TDC() {
  // Several TDC objects can share a core; only the last one takes the handle out of the table.
  if (core_ && core_.use_count() == 1 && core_->handle) gdi::UnregisterCore(core_->handle);
}

bool TDC::IsValid() const {
  return core_->Image() != nullptr;
}

HDC TDC::GetHDC() const {
  return core_->handle;
}

int TDC::GetDeviceCaps(int index) const {
  QImage* img = core_->Image();
  switch (index) {
    case HORZRES:
      return img ? img->width() : 0;
    case VERTRES:
      return img ? img->height() : 0;
    case HORZSIZE:
      // Millimetres at 96 pixels to the inch, in whole numbers: 25.4 / 96 is written as 254 / 960,
      // so 960 pixels give 254.
      return img ? img->width() * 254 / 960 : 0;
    case VERTSIZE:
      return img ? img->height() * 254 / 960 : 0;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    default:
      return 0;
  }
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
  // Window and viewport extents, indexed by mode from MM_TEXT to MM_TWIPS. Past MM_TEXT each pair
  // says how many logical units make 96 pixels, one inch: 1440 in MM_TWIPS.
  static const Fixed fixed[] = {{1, 1}, {254, 96}, {2540, 96}, {100, 96}, {1000, 96}, {1440, 96}};
  if (mode <= MM_TWIPS) {
    const Fixed& f = fixed[mode - MM_TEXT];
    s.wex = s.wey = f.w;
    s.vex = f.v;
    // Outside MM_TEXT the fixed modes have y growing upwards, hence the negative extent.
    s.vey = mode == MM_TEXT ? f.v : -f.v;
  } else if (mode == MM_ISOTROPIC) {
    // Switching to MM_ISOTROPIC evens out the extents left by the previous mode; MM_ANISOTROPIC
    // takes them over unchanged.
    gdi::Isotropize(s);
  }
  return old;
}

int TDC::GetMapMode() const {
  return core_->state.mapMode;
}

bool TDC::SetWindowOrg(const TPoint& origin, TPoint* oldOrigin) {
  TDCState& s = core_->state;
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
  // Added in 64 bits and then limited, since the sum of two 32-bit values may not fit.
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
  if (oldExtent) *oldExtent = TSize(s.wex, s.wey);
  // A zero extent would later be a divisor. The old extent has been reported by now, even though
  // the call fails.
  if (extent.cx == 0 || extent.cy == 0) return false;
  if (!gdi::Scalable(s.mapMode)) return true;  // fixed modes keep their extents
  s.wex = extent.cx, s.wey = extent.cy;
  if (s.mapMode == MM_ISOTROPIC) gdi::Isotropize(s);
  return true;
}

bool TDC::SetViewportExt(const TSize& extent, TSize* oldExtent) {
  TDCState& s = core_->state;
  if (oldExtent) *oldExtent = TSize(s.vex, s.vey);
  if (extent.cx == 0 || extent.cy == 0) return false;
  if (!gdi::Scalable(s.mapMode)) return true;
  s.vex = extent.cx, s.vey = extent.cy;
  if (s.mapMode == MM_ISOTROPIC) gdi::Isotropize(s);
  return true;
}

// Multiplies the current extent by num / denom and leaves the mode's rules to SetViewportExt(). A
// result that rounds to 0, such as 1 * 1 / 4, is refused there.
bool TDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* oldExtent) {
  TDCState& s = core_->state;
  if (xDenom == 0 || yDenom == 0) return false;
  TSize next(gdi::Clamp32(gdi::MulDivRound(s.vex, xNum, xDenom)),
             gdi::Clamp32(gdi::MulDivRound(s.vey, yNum, yDenom)));
  return SetViewportExt(next, oldExtent);
}

bool TDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom, TSize* oldExtent) {
  TDCState& s = core_->state;
  if (xDenom == 0 || yDenom == 0) return false;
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

bool TDC::LPtoDP(TPoint* points, int count) const {
  if (!points || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    P64 p = core_->ToDevice(points[i].x, points[i].y);
    points[i] = TPoint(gdi::Clamp32(p.x), gdi::Clamp32(p.y));
  }
  return true;
}

bool TDC::LPtoDP(TRect& rect) const {
  // Treats the rectangle as its two corner points, which needs left, top, right and bottom to lie
  // in memory like two TPoints. The result is not normalized: on a flipped axis top can end up
  // below bottom.
  return LPtoDP(reinterpret_cast<TPoint*>(&rect), 2);
}

bool TDC::DPtoLP(TPoint* points, int count) const {
  if (!points || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    P64 p = core_->ToLogical(points[i].x, points[i].y);
    points[i] = TPoint(gdi::Clamp32(p.x), gdi::Clamp32(p.y));
  }
  return true;
}

bool TDC::DPtoLP(TRect& rect) const {
  return DPtoLP(reinterpret_cast<TPoint*>(&rect), 2);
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
  // Clip() is empty both without an image and with everything clipped away; this check tells the
  // error from the empty region.
  if (!core_->Image()) {
    box = TRect();
    return RGN_ERROR;
  }
  QRect r = clip.boundingRect();
  if (clip.isEmpty()) {
    box = TRect();
    return NULLREGION;
  }
  // QRect's right and bottom are the last pixels inside, so one is added to get the outer corner.
  // Normalizing puts the corners in order again when an axis is flipped.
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
  // A null handle removes the clipping, leaving only the image's own bounds.
  if (!region) {
    s.hasClip = false;
    s.clip = QRegion();
    return SIMPLEREGION;
  }
  auto o = gdi::Lookup(region);
  QImage* img = core_->Image();
  if (!o || o->type != OBJ_REGION || !o->region || !img) return RGN_ERROR;
  // The region is already in device pixels, hence the mapping that returns its argument. It
  // replaces the earlier clipping, unlike IntersectClipRect(), which narrows it.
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
  // With no clipping set, Clip() is the whole image, so the first call starts from there.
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
  // Subtracting needs a region to start from; Clip() supplies the whole image when none is set.
  s.clip = core_->Clip() - r;
  s.hasClip = true;
  return RegionType(s.clip);
}

int TDC::OffsetClipRgn(const TPoint& delta) {
  TDCState& s = core_->state;
  if (!s.hasClip) return SIMPLEREGION;
  // Maps two points and takes their difference, so that the origins cancel out and only scale and
  // direction of the axes remain.
  P64 o = core_->ToDevice(0, 0), d = core_->ToDevice(delta.x, delta.y);
  constexpr int64_t kFar = 1 << 24;  // past any image: the clipping is then empty
  s.clip.translate(int(std::clamp<int64_t>(d.x - o.x, -kFar, kFar)),
                   int(std::clamp<int64_t>(d.y - o.y, -kFar, kFar)));
  return RegionType(s.clip);
}

bool TDC::PtVisible(const TPoint& point) const {
  return core_->Clip().contains(core_->Dev(point.x, point.y));
}

// Objects

HGDIOBJ TDC::SelectObject(HGDIOBJ object) {
  auto o = gdi::Lookup(object);
  if (!o) return nullptr;
  TDCState& s = core_->state;
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_PEN:
      old = s.pen, s.pen = object, s.penData = o->pen;
      break;
    case OBJ_BRUSH:
      old = s.brush, s.brush = object, s.brushData = o->brush;
      break;
    case OBJ_FONT:
      old = s.font, s.font = object, s.fontData = o->font;
      break;
    case OBJ_BITMAP:
      // Only a memory context takes a bitmap. The new image may differ in size, so clipping set
      // for the old one is dropped.
      if (!core_->memory || !o->bitmap.image) return nullptr;
      old = s.bitmap, s.bitmap = object, s.bitmapImage = o->bitmap.image;
      s.hasClip = false;
      s.clip = QRegion();
      break;
    case OBJ_REGION:
      // For a region the result is no earlier object but the region type in the shape of a handle,
      // as in Windows; it must not be selected again.
      return reinterpret_cast<HGDIOBJ>(uintptr_t(SelectClipRgn(object)));
    default:
      return nullptr;
  }
  return old;
}

void TDC::SelectObject(const TPen& pen) {
  SelectObject(pen.GetHandle());
}
void TDC::SelectObject(const TBrush& brush) {
  SelectObject(brush.GetHandle());
}
void TDC::SelectObject(const TFont& font) {
  SelectObject(font.GetHandle());
}
void TDC::SelectObject(const TBitmap& bitmap) {
  SelectObject(bitmap.GetHandle());
}

bool TDC::SelectStockObject(int index) {
  HGDIOBJ h = GetStockObject(index);
  return h && SelectObject(h) != nullptr;
}

HGDIOBJ TDC::GetCurrentObject(DWORD objectType) const {
  const TDCState& s = core_->state;
  switch (objectType) {
    case OBJ_PEN:
      return s.pen;
    case OBJ_BRUSH:
      return s.brush;
    case OBJ_FONT:
      return s.font;
    case OBJ_BITMAP:
      return s.bitmap;
    default:
      return nullptr;
  }
}

void TDC::RestorePen() {
  SelectObject(core_->firstPen);
}
void TDC::RestoreBrush() {
  SelectObject(core_->firstBrush);
}
void TDC::RestoreFont() {
  SelectObject(core_->firstFont);
}
void TDC::RestoreBitmap() {
  if (core_->memory && core_->ownBitmapHandle) SelectObject(core_->ownBitmapHandle);
}
void TDC::RestoreObjects() {
  RestorePen();
  RestoreBrush();
  RestoreFont();
  RestoreBitmap();
}

// The returned level is the depth of the stack, counted from 1, and is what RestoreDC() accepts.
int TDC::SaveDC() {
  core_->saved.push_back(core_->state);
  return int(core_->saved.size());
}

bool TDC::RestoreDC(int savedLevel) {
  auto& saved = core_->saved;
  // Negative levels count back from the latest: with three saved states, -1 means 3 and -3 means
  // 1.
  int64_t level = savedLevel < 0 ? int64_t(saved.size()) + 1 + savedLevel : savedLevel;
  if (level < 1 || level > int64_t(saved.size())) return false;
  // Copied before the resize, which discards this saved state together with all later ones.
  core_->state = saved[size_t(level - 1)];
  saved.resize(size_t(level - 1));
  return true;
}

// Modes and colours

int TDC::SetROP2(int mode) {
  // A mode out of range is refused with 0 and the old one stays; otherwise the previous mode is
  // returned. SetBkMode(), SetPolyFillMode() and SetStretchBltMode() follow the same rule.
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(core_->state.rop2, mode);
}
int TDC::GetROP2() const {
  return core_->state.rop2;
}
int TDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(core_->state.bkMode, mode);
}
int TDC::GetBkMode() const {
  return core_->state.bkMode;
}
COLORREF TDC::SetBkColor(COLORREF color) {
  // Only the red, green and blue bytes are kept, so a colour with a set top byte reads back
  // without it.
  return std::exchange(core_->state.bkColor, color & 0x00FFFFFF);
}
COLORREF TDC::GetBkColor() const {
  return core_->state.bkColor;
}
COLORREF TDC::SetTextColor(COLORREF color) {
  return std::exchange(core_->state.textColor, color & 0x00FFFFFF);
}
COLORREF TDC::GetTextColor() const {
  return core_->state.textColor;
}
UINT TDC::SetTextAlign(UINT flags) {
  return std::exchange(core_->state.textAlign, flags);
}
UINT TDC::GetTextAlign() const {
  return core_->state.textAlign;
}
int TDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(core_->state.polyFillMode, mode);
}
int TDC::GetPolyFillMode() const {
  return core_->state.polyFillMode;
}
int TDC::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(core_->state.stretchMode, mode);
}
int TDC::GetStretchBltMode() const {
  return core_->state.stretchMode;
}
TPoint TDC::SetBrushOrg(const TPoint& origin) {
  return std::exchange(core_->state.brushOrg, origin);
}
