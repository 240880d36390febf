#pragma once
// Layer internals (platform/ only): the table of GDI objects behind the handles.
#include <QImage>
#include <memory>
#include <optional>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RegionShape.h"

namespace gdi {

struct PenData {
  int style = PS_SOLID;  // PS_* in the low bits, end cap, join and type above
  int width = 1;         // logical units; 0 and 1 are one device pixel
  COLORREF color = 0;
};

struct BrushData {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<const QImage> pattern;  // BS_PATTERN
};

struct BitmapData {
  std::shared_ptr<QImage> image;  // shared with the memory contexts that select it
};

struct Object {
  DWORD type = 0;  // OBJ_*
  bool stock = false;
  PenData pen;
  BrushData brush;
  LOGFONT font;
  BitmapData bitmap;
  ShapePtr region;
};

HGDIOBJ Register(Object object);
std::optional<Object> Lookup(HGDIOBJ handle);  // a copy, taken under the table's lock
bool Replace(HGDIOBJ handle, const Object& object);
bool Remove(HGDIOBJ handle);  // stock objects stay
HGDIOBJ Stock(int index);

}  // namespace gdi
