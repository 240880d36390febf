#pragma once
// Layer internals (platform/ only): the state behind a device context, shared by the TDC objects
// attached to one handle, and the target image it draws into.
#include <QImage>
#include <QRegion>
#include <memory>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTable.h"
#include "platform/gdi/RegionShape.h"

struct TDCState {
  int mapMode = MM_TEXT;
  int32_t wox = 0, woy = 0, wex = 1, wey = 1;  // window origin and extent
  int32_t vox = 0, voy = 0, vex = 1, vey = 1;  // viewport origin and extent
  HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, bitmap = nullptr;
  gdi::PenData penData;
  gdi::BrushData brushData;
  LOGFONT fontData;
  std::shared_ptr<QImage> bitmapImage;  // memory contexts: the selected bitmap's pixels
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  TPoint current;  // logical
  TPoint brushOrg;
  bool hasClip = false;
  QRegion clip;  // device pixels, when hasClip
  // The path being built or ended (device pixels).
  bool pathOpen = false, pathDone = false;
  std::vector<std::vector<gdi::P64>> pathFigures;
  std::vector<bool> pathClosed;
};

struct TDCCore {
  HDC handle = nullptr;
  HWND hwnd = nullptr;  // a window context: its buffer is looked up on every call
  bool memory = false;
  bool valid = false;
  bool ownsLock = false;   // a window context on the user-interface thread holds the loop lock
  bool showOnEnd = false;  // the buffer is shown again when the context ends
  TDCState state;
  std::vector<TDCState> saved;
  std::shared_ptr<QImage> ownBitmap;  // a memory context's first bitmap
  HGDIOBJ ownBitmapHandle = nullptr;
  HGDIOBJ firstPen = nullptr, firstBrush = nullptr, firstFont = nullptr, firstBitmap = nullptr;

  // The image drawn into now, or null (window gone, nothing selected, invalid context).
  QImage* Image() const;
  // The device rectangle drawing may touch: the image, within the clipping.
  QRect Bounds() const;
  QRegion Clip() const;  // the image's rectangle within the clipping

  // The logical-to-device rule (DC.h).
  gdi::P64 ToDevice(int64_t x, int64_t y) const;
  gdi::P64 ToLogical(int64_t x, int64_t y) const;
  QPoint Dev(int64_t x, int64_t y) const;  // ToDevice clamped to int32
  int64_t ScaleX(int64_t length) const;    // |length| in device pixels on each axis
  int64_t ScaleY(int64_t length) const;
  gdi::MapFn Mapper() const;
};

namespace gdi {
// Registers a new core under a fresh handle; the handle lives until the core's owner ends.
void RegisterCore(const std::shared_ptr<TDCCore>& core);
void UnregisterCore(HDC handle);
std::shared_ptr<TDCCore> FindCore(HDC handle);
// Whether the calling thread may draw on a window now (the user-interface thread, or a thread that
// holds the message-loop lock).
bool MayDrawOnWindows();
// Live contexts per window handle (handles are never reused, so a window made again starts at 0).
void CountContext(HWND hwnd, int delta);
int LiveContexts(HWND hwnd);
int32_t Clamp32(int64_t v);
}  // namespace gdi
