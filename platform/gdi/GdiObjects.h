#pragma once
// GDI objects: pens, brushes and bitmaps (fonts in Font.h, regions in Region.h). Each object is a
// handle in the layer's object table; the classes own their handle unless built around a borrowed
// one. A context keeps what it needs of a selected object, so deleting an object that is still
// selected never leaves the context with a dangling one. Any thread may create, select and delete
// objects; the table is locked.
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

// Handle calls in the Windows form.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN& pen);
// A geometric or cosmetic pen with end caps and joins (PS_GEOMETRIC | PS_ENDCAP_* | PS_JOIN_*).
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH& brush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // the bitmap's pixels are copied
HGDIOBJ GetStockObject(int index);          // never deleted; DeleteObject ignores them
bool DeleteObject(HGDIOBJ object);          // false for an unknown handle
DWORD GetObjectType(HGDIOBJ object);        // OBJ_*, 0 for an unknown handle
bool GetObject(HGDIOBJ object, LOGPEN& pen);
bool GetObject(HGDIOBJ object, LOGBRUSH& brush);
bool GetObject(HGDIOBJ object, BITMAP& bitmap);  // bmBits stays null

// The base of the framework's object classes.
class TGdiObject {
 public:
  virtual ~TGdiObject();
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  HGDIOBJ GetHandle() const { return handle_; }
  operator HGDIOBJ() const { return handle_; }
  bool IsValid() const;

 protected:
  TGdiObject() = default;
  TGdiObject(HGDIOBJ handle, bool autoDelete) : handle_(handle), shouldDelete_(autoDelete) {}
  void SetHandle(HGDIOBJ handle, bool autoDelete);

  HGDIOBJ handle_ = nullptr;
  bool shouldDelete_ = true;
};

class TPen : public TGdiObject {
 public:
  TPen(COLORREF color, int width = 1, int style = PS_SOLID);
  explicit TPen(const LOGPEN& pen);
  TPen(DWORD style, DWORD width, const LOGBRUSH& brush);  // ExtCreatePen
  TPen(HPEN handle, bool autoDelete = false);
  bool GetObject(LOGPEN& pen) const;
};

class TBrush : public TGdiObject {
 public:
  explicit TBrush(COLORREF color);
  TBrush(COLORREF color, int hatch);  // a hatched brush (HS_*)
  explicit TBrush(const LOGBRUSH& brush);
  explicit TBrush(const class TBitmap& pattern);
  TBrush(HBRUSH handle, bool autoDelete = false);
  bool GetObject(LOGBRUSH& brush) const;
};

// A device-dependent bitmap: 32-bit pixels, the way contexts draw them. Select it into a
// TMemoryDC to draw into it or copy from it.
class TBitmap : public TGdiObject {
 public:
  TBitmap(int width, int height);                       // filled black, as Windows leaves it
  TBitmap(const class TDC& dc, int width, int height);  // compatible with a context
  // Pixels given top-down, row after row, as 0x00RRGGBB (a decoded device-independent bitmap).
  TBitmap(int width, int height, const uint32_t* pixels);
  TBitmap(HBITMAP handle, bool autoDelete = false);
  int Width() const;
  int Height() const;
  TSize Size() const { return {Width(), Height()}; }
  bool GetObject(BITMAP& bitmap) const;
  // A copy of the pixels as 0x00RRGGBB, top-down (empty for an invalid bitmap).
  std::vector<uint32_t> GetPixels() const;
};

HBITMAP CreateBitmap(int width, int height, const uint32_t* pixels = nullptr);  // 0x00RRGGBB rows
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
