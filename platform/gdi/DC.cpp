// TDC: the context's handle, target, objects, modes and saved states.
#include "platform/gdi/DC.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DCCore.h"
#include "platform/window/Application.h"
#include "platform/window/WindowImpl.h"

namespace gdi {
namespace {

// Never destroyed: contexts may end during the program's own static destruction.
struct Cores {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::weak_ptr<TDCCore>> map;
  uintptr_t next = 0x20000;
};
Cores& TheCores() {
  static Cores* c = new Cores;
  return *c;
}

}  // namespace

int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void RegisterCore(const std::shared_ptr<TDCCore>& core) {
  Cores& c = TheCores();
  std::lock_guard<std::mutex> l(c.mutex);
  uintptr_t h = c.next;
  c.next += 4;
  c.map[h] = core;
  core->handle = reinterpret_cast<HDC>(h);
}

void UnregisterCore(HDC handle) {
  Cores& c = TheCores();
  std::lock_guard<std::mutex> l(c.mutex);
  c.map.erase(reinterpret_cast<uintptr_t>(handle));
}

std::shared_ptr<TDCCore> FindCore(HDC handle) {
  Cores& c = TheCores();
  std::lock_guard<std::mutex> l(c.mutex);
  auto it = c.map.find(reinterpret_cast<uintptr_t>(handle));
  return it == c.map.end() ? nullptr : it->second.lock();
}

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

QRegion TDCCore::Clip() const {
  QImage* img = Image();
  if (!img) return QRegion();
  QRegion all(img->rect());
  return state.hasClip ? (state.clip & all) : all;
}

QRect TDCCore::Bounds() const {
  return Clip().boundingRect();
}

// TDC: construction and handle

TDC::TDC() : core_(std::make_shared<TDCCore>()) {
  core_->state.pen = GetStockObject(BLACK_PEN);
  core_->state.brush = GetStockObject(WHITE_BRUSH);
  core_->state.font = GetStockObject(SYSTEM_FONT);
  if (auto p = gdi::Lookup(core_->state.pen)) core_->state.penData = p->pen;
  if (auto b = gdi::Lookup(core_->state.brush)) core_->state.brushData = b->brush;
  if (auto f = gdi::Lookup(core_->state.font)) core_->state.fontData = f->font;
  core_->firstPen = core_->state.pen;
  core_->firstBrush = core_->state.brush;
  core_->firstFont = core_->state.font;
  gdi::RegisterCore(core_);
}

TDC::TDC(HDC dc) : core_(gdi::FindCore(dc)) {
  if (!core_) core_ = std::make_shared<TDCCore>();  // invalid: every call fails
}

TDC::~TDC() {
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
      if (!core_->memory || !o->bitmap.image) return nullptr;
      old = s.bitmap, s.bitmap = object, s.bitmapImage = o->bitmap.image;
      s.hasClip = false;
      s.clip = QRegion();
      break;
    case OBJ_REGION:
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

int TDC::SaveDC() {
  core_->saved.push_back(core_->state);
  return int(core_->saved.size());
}

bool TDC::RestoreDC(int savedLevel) {
  auto& saved = core_->saved;
  int64_t level = savedLevel < 0 ? int64_t(saved.size()) + 1 + savedLevel : savedLevel;
  if (level < 1 || level > int64_t(saved.size())) return false;
  core_->state = saved[size_t(level - 1)];
  saved.resize(size_t(level - 1));
  return true;
}

// Modes and colours

int TDC::SetROP2(int mode) {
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
