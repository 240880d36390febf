/*
 * Keeps the pens, brushes, fonts and bitmaps in one table behind a mutex and hands out numbers as
 * handles. The create functions fill in an Object and register it; the GetObject overloads look it
 * up, check its type and copy fields out. The framework classes at the end hold a handle and a
 * flag saying whether to delete it, and go through the same functions. Stock objects are made on
 * first request and can be neither replaced nor removed. Image pixels are shared by pointer, so
 * they can outlive their handle.
 */
#include "platform/gdi/GdiObjects.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DCCore.h"
#include "platform/gdi/GdiTable.h"

namespace gdi {
namespace {

// The mutex guards both the map and the next number. Numbering starts above zero, so no handle is
// ever null at the start.
struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  uintptr_t next = 0x10000;
};

Table& TheTable() {
  static Table* t = new Table;  // lives to the end: stock objects are used from static destructors
  return *t;
}

// The first call, whatever its index, builds the full set, and call_once makes other threads wait
// for it. Positions with no object, such as 9 and 15, stay null.
HGDIOBJ StockObject(int index) {
  static HGDIOBJ stock[18] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    auto brush = [](UINT style, COLORREF c) {
      Object o;
      o.type = OBJ_BRUSH;
      o.stock = true;
      o.brush.style = style;
      o.brush.color = c;
      return Register(o);
    };
    auto pen = [](int style, COLORREF c) {
      Object o;
      o.type = OBJ_PEN;
      o.stock = true;
      o.pen.style = style;
      o.pen.width = 0;
      o.pen.color = c;
      return Register(o);
    };
    auto font = [](const char* face, int height, BYTE pitch) {
      Object o;
      o.type = OBJ_FONT;
      o.stock = true;
      // Positive heights are cell heights and negative ones em heights, as DeviceFont reads them:
      // 16 is a cell of 16, -11 an em of 11.
      o.font.lfHeight = height;
      o.font.lfWeight = FW_NORMAL;
      o.font.lfPitchAndFamily = pitch;
      std::strncpy(o.font.lfFaceName, face, LF_FACESIZE - 1);
      return Register(o);
    };
    stock[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    stock[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
    stock[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
    stock[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
    stock[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
    stock[NULL_BRUSH] = brush(BS_NULL, 0);
    stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    stock[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
    stock[NULL_PEN] = pen(PS_NULL, 0);
    stock[OEM_FIXED_FONT] = font("Courier New", 12, FIXED_PITCH | FF_MODERN);
    stock[ANSI_FIXED_FONT] = font("Courier New", 12, FIXED_PITCH | FF_MODERN);
    stock[ANSI_VAR_FONT] = font("MS Sans Serif", 13, VARIABLE_PITCH | FF_SWISS);
    stock[SYSTEM_FONT] = font("MS Sans Serif", 16, VARIABLE_PITCH | FF_SWISS);
    stock[DEVICE_DEFAULT_FONT] = font("MS Sans Serif", 16, VARIABLE_PITCH | FF_SWISS);
    stock[SYSTEM_FIXED_FONT] = font("Courier New", 16, FIXED_PITCH | FF_MODERN);
    stock[DEFAULT_GUI_FONT] = font("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS);
  });
  if (index < 0 || index >= 18) return nullptr;
  return stock[index];
}

}  // namespace

// Handles run 0x10000, 0x10004 and so on, and a freed number is not handed out again, so a stale
// handle fails its lookup and doesn't reach a newer object. They are keys, not addresses, and must
// not be dereferenced.
HGDIOBJ Register(Object object) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> l(t.mutex);
  uintptr_t h = t.next;
  t.next += 4;
  t.objects[h] = std::make_shared<Object>(std::move(object));
  return reinterpret_cast<HGDIOBJ>(h);
}

// Returns a copy made under the lock, so callers can use it with no lock held. Changes to its
// plain fields reach the table only through Replace, but a bitmap's image is the same one the
// table holds.
std::optional<Object> Lookup(HGDIOBJ handle) {
  if (!handle) return std::nullopt;
  Table& t = TheTable();
  std::lock_guard<std::mutex> l(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return std::nullopt;
  return *it->second;
}

// Swaps the contents and keeps the handle. Stock objects, unknown handles and a change of type are
// refused.
bool Replace(HGDIOBJ handle, const Object& object) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> l(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end() || it->second->stock || it->second->type != object.type) return false;
  *it->second = object;
  return true;
}

bool Remove(HGDIOBJ handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> l(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  // Deleting a stock object reports success and does nothing, so callers needn't tell stock
  // handles from their own.
  if (it->second->stock) return true;
  // Drops the table's reference only; an image still held elsewhere, by a TDirectPainter for
  // instance, lives on.
  t.objects.erase(it);
  return true;
}

HGDIOBJ Stock(int index) {
  return StockObject(index);
}

}  // namespace gdi

using gdi::Object;

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles past PS_INSIDEFRAME, such as PS_USERSTYLE, give null. Only the masked style bits are
  // compared, so type, cap and join flags pass through and are stored.
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
  Object o;
  o.type = OBJ_PEN;
  o.pen.style = style;
  o.pen.width = std::max(width, 0);
  o.pen.color = color & 0x00FFFFFF;
  return gdi::Register(o);
}

HPEN CreatePenIndirect(const LOGPEN& pen) {
  return CreatePen(int(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush) {
  // A pen with a null brush leaves no mark, so it becomes a null pen.
  if (brush.lbStyle == BS_NULL) return CreatePen(PS_NULL, 0, 0);
  // Only geometric pens keep their width; cosmetic ones get 0. The limit keeps a large DWORD from
  // turning negative as an int.
  int w = (style & PS_TYPE_MASK) == PS_GEOMETRIC ? int(std::min<DWORD>(width, INT32_MAX)) : 0;
  return CreatePen(int(style), w, brush.lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Object o;
  o.type = OBJ_BRUSH;
  o.brush.color = color & 0x00FFFFFF;
  return gdi::Register(o);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  Object o;
  o.type = OBJ_BRUSH;
  o.brush.style = BS_HATCHED;
  o.brush.hatch = hatch;
  o.brush.color = color & 0x00FFFFFF;
  return gdi::Register(o);
}

// The null brush is the shared stock one, which a later DeleteObject leaves in place. Styles not
// listed give null; pattern brushes are made by CreatePatternBrush.
HBRUSH CreateBrushIndirect(const LOGBRUSH& brush) {
  switch (brush.lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush.lbColor);
    case BS_NULL:
      return gdi::Stock(NULL_BRUSH);
    case BS_HATCHED:
      return CreateHatchBrush(int(brush.lbHatch), brush.lbColor);
    default:
      return nullptr;
  }
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto b = gdi::Lookup(bitmap);
  if (!b || b->type != OBJ_BITMAP || !b->bitmap.image) return nullptr;
  Object o;
  o.type = OBJ_BRUSH;
  o.brush.style = BS_PATTERN;
  // A deep copy: drawing on the bitmap later, or deleting it, doesn't change the brush.
  o.brush.pattern = std::make_shared<const QImage>(b->bitmap.image->copy());
  return gdi::Register(o);
}

HGDIOBJ GetStockObject(int index) {
  return gdi::Stock(index);
}

bool DeleteObject(HGDIOBJ object) {
  return object && gdi::Remove(object);
}

DWORD GetObjectType(HGDIOBJ object) {
  auto o = gdi::Lookup(object);
  // 0 stands for a null, unknown or deleted handle, which TGdiObject::IsValid relies on.
  return o ? o->type : 0;
}

bool GetObject(HGDIOBJ object, LOGPEN& pen) {
  auto o = gdi::Lookup(object);
  if (!o || o->type != OBJ_PEN) return false;
  pen.lopnStyle = UINT(o->pen.style);
  // The width goes in x; y is always 0.
  pen.lopnWidth = {o->pen.width, 0};
  pen.lopnColor = o->pen.color;
  return true;
}

bool GetObject(HGDIOBJ object, LOGBRUSH& brush) {
  auto o = gdi::Lookup(object);
  if (!o || o->type != OBJ_BRUSH) return false;
  brush.lbStyle = o->brush.style;
  brush.lbColor = o->brush.color;
  brush.lbHatch = uintptr_t(o->brush.hatch);
  return true;
}

bool GetObject(HGDIOBJ object, BITMAP& bitmap) {
  auto o = gdi::Lookup(object);
  if (!o || o->type != OBJ_BITMAP || !o->bitmap.image) return false;
  bitmap = BITMAP();
  bitmap.bmWidth = o->bitmap.image->width();
  bitmap.bmHeight = o->bitmap.image->height();
  // Four bytes to a pixel, matching the 32-bit format CreateBitmap uses, so rows need no padding.
  bitmap.bmWidthBytes = bitmap.bmWidth * 4;
  return true;
}

HBITMAP CreateBitmap(int width, int height, const uint32_t* pixels) {
  // The product is taken in 64 bits so that large sizes can't wrap round the limit. 16384 by 16384
  // is exactly 2^28 pixels and still passes, at 1 GiB of memory.
  if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 28)) return nullptr;
  auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
  if (image->isNull()) return nullptr;
  // A new QImage holds uninitialised memory, so it is cleared even when no pixels are given.
  image->fill(0);
  if (pixels)
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(image->scanLine(y));
      // The source is packed with no gaps, top row first: in a bitmap 10 wide, x 3 of row 2 is
      // element 23. The top byte is forced to 0xFF, as Format_RGB32 expects.
      for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | (pixels[size_t(y) * width + x] & 0xFFFFFF);
    }
  Object o;
  o.type = OBJ_BITMAP;
  o.bitmap.image = std::move(image);
  return gdi::Register(o);
}

// The context plays no part, since bitmaps made here share one format.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  return CreateBitmap(width, height);
}

// TGdiObject and the framework classes

TGdiObject::~TGdiObject() {
  if (handle_ && shouldDelete_) DeleteObject(handle_);
}

bool TGdiObject::IsValid() const {
  // Asks the table, not just the pointer, so it turns false once the handle has been deleted by
  // someone else.
  return GetObjectType(handle_) != 0;
}

void TGdiObject::SetHandle(HGDIOBJ handle, bool autoDelete) {
  // Setting the same handle again changes only the ownership; deleting it here would leave the
  // object holding a dead handle.
  if (handle_ && shouldDelete_ && handle_ != handle) DeleteObject(handle_);
  handle_ = handle;
  shouldDelete_ = autoDelete;
}

// When creation fails the object holds a null handle, so callers can find out through IsValid.
TPen::TPen(COLORREF color, int width, int style) : TGdiObject(CreatePen(style, width, color), true) {}
TPen::TPen(const LOGPEN& pen) : TGdiObject(CreatePenIndirect(pen), true) {}
TPen::TPen(DWORD style, DWORD width, const LOGBRUSH& brush)
    : TGdiObject(ExtCreatePen(style, width, brush), true) {}
TPen::TPen(HPEN handle, bool autoDelete) : TGdiObject(handle, autoDelete) {}
bool TPen::GetObject(LOGPEN& pen) const {
  return ::GetObject(handle_, pen);
}

TBrush::TBrush(COLORREF color) : TGdiObject(CreateSolidBrush(color), true) {}
TBrush::TBrush(COLORREF color, int hatch) : TGdiObject(CreateHatchBrush(hatch, color), true) {}
TBrush::TBrush(const LOGBRUSH& brush) : TGdiObject(CreateBrushIndirect(brush), true) {}
// The brush has its own copy of the pattern, so the bitmap may go first.
TBrush::TBrush(const TBitmap& pattern) : TGdiObject(CreatePatternBrush(pattern), true) {}
TBrush::TBrush(HBRUSH handle, bool autoDelete) : TGdiObject(handle, autoDelete) {}
bool TBrush::GetObject(LOGBRUSH& brush) const {
  return ::GetObject(handle_, brush);
}

TBitmap::TBitmap(int width, int height) : TGdiObject(CreateBitmap(width, height), true) {}
TBitmap::TBitmap(const TDC& dc, int width, int height)
    : TGdiObject(CreateCompatibleBitmap(dc.GetHDC(), width, height), true) {}
TBitmap::TBitmap(int width, int height, const uint32_t* pixels)
    : TGdiObject(CreateBitmap(width, height, pixels), true) {}
TBitmap::TBitmap(HBITMAP handle, bool autoDelete) : TGdiObject(handle, autoDelete) {}

// 0 for a handle that is not a bitmap, so the size needs no separate check of validity.
int TBitmap::Width() const {
  BITMAP b;
  return ::GetObject(handle_, b) ? b.bmWidth : 0;
}
int TBitmap::Height() const {
  BITMAP b;
  return ::GetObject(handle_, b) ? b.bmHeight : 0;
}
bool TBitmap::GetObject(BITMAP& bitmap) const {
  return ::GetObject(handle_, bitmap);
}

// Gives the pixels in the layout CreateBitmap takes, packed and top row first, with the top byte
// cleared; an invalid handle gives an empty vector. It is a copy, so changing it doesn't touch the
// bitmap.
std::vector<uint32_t> TBitmap::GetPixels() const {
  auto o = gdi::Lookup(handle_);
  if (!o || o->type != OBJ_BITMAP || !o->bitmap.image) return {};
  const QImage& img = *o->bitmap.image;
  std::vector<uint32_t> out(size_t(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) out[size_t(y) * img.width() + x] = row[x] & 0xFFFFFF;
  }
  return out;
}
