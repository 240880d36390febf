#pragma once
// Device contexts. Every context draws into an image: a window's back buffer (TWindowDC,
// TClientDC, TPaintDC) or a bitmap selected into a memory context (TMemoryDC, MemoryDC.h).
//
// Each context has its own drawing state (mapping, selected objects, modes, colours, clipping,
// saved states); any number may be alive on one window at once, and a window's buffer is never
// replaced while a context on it lives (a resize waits for the last one to end). A context on a
// window may be used from the user-interface thread, or from another thread while that thread
// holds the message-loop lock for the whole life of the context; on any other thread the context
// is invalid and every call fails. The window is looked up by its handle on every call, so a
// window destroyed under a live context makes the calls fail, never touch freed memory. When a
// window context ends after drawing, the layer shows the buffer on the user-interface thread.
//
// Logical to device: one rule for every call. On each axis, with window origin wo, window extent
// we, viewport origin vo and viewport extent ve (MM_TEXT: all 1 and 0),
//     device = vo + floor((logical - wo) * ve / we + 1/2)
// worked exactly in 128-bit integers (LPtoDP and DPtoLP clamp the result to the int32 range; drawing
// keeps it wider and clips it to the image, so extreme coordinates never wrap). A rectangle maps corner by
// corner, so the same logical box always covers the same device pixels, and boxes that share an
// edge share it in device pixels too. DPtoLP is the same rule with the roles swapped. Lengths
// (pen widths, font heights) are scaled by |ve / we| of their axis, rounded the same way.
// A zero extent fails the call and changes nothing. MM_ISOTROPIC shrinks the viewport extent of
// the axis with the larger scale so both scales are equal (signs kept).
//
// Pixels: fills cover the device pixels whose centres lie inside the shape; nothing is
// antialiased. Rectangle, Ellipse and RoundRect take the box to right - 1, bottom - 1 (any corner
// order): the outline runs on its border and the brush fills inside; with the null pen the fill
// covers the box to right - 1, bottom - 1 exclusive. Pens of width 0 and 1 are one device pixel
// (cosmetic) and may be styled; wider pens are scaled by the horizontal scale and solid, centred
// on the outline with round ends and joins (geometric pens: their own), inside the box for PS_INSIDEFRAME.
// Lines follow Bresenham and leave out their last point. Styled pens in OPAQUE mode draw their gaps in the
// background colour; dashes and gaps both go through the raster operation (SetROP2), so a second draw in
// R2_NOT or R2_XORPEN restores every pixel. Hatches are 8 x 8 pixels aligned to device 0, 0; their gaps take
// the background colour in OPAQUE mode and stay untouched in TRANSPARENT mode.
//
// Text is drawn in device pixels with the selected font at the height its logical height gives
// under the vertical scale: under an anisotropic mapping it is never stretched. Text and blits
// ignore the ROP2 mode, as on Windows.
#include <memory>
#include <string>

#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"

class TWindow;
struct TDCCore;

class TDC {
 public:
  // Attaches to the live context of a handle (as an owner-draw record hands it over): shares its
  // state; the owning context keeps the target. Invalid for an unknown handle.
  explicit TDC(HDC dc);
  virtual ~TDC();
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;

  bool IsValid() const;
  HDC GetHDC() const;
  operator HDC() const { return GetHDC(); }
  int GetDeviceCaps(int index) const;

  // Mapping
  int SetMapMode(int mode);  // the previous mode, 0 on failure
  int GetMapMode() const;
  bool SetWindowOrg(const TPoint& origin, TPoint* oldOrigin = nullptr);
  bool SetWindowExt(const TSize& extent, TSize* oldExtent = nullptr);
  bool SetViewportOrg(const TPoint& origin, TPoint* oldOrigin = nullptr);
  bool SetViewportExt(const TSize& extent, TSize* oldExtent = nullptr);
  bool OffsetWindowOrg(const TPoint& delta, TPoint* oldOrigin = nullptr);
  bool OffsetViewportOrg(const TPoint& delta, TPoint* oldOrigin = nullptr);
  bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* oldExtent = nullptr);
  bool ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom, TSize* oldExtent = nullptr);
  TPoint GetWindowOrg() const;
  TSize GetWindowExt() const;
  TPoint GetViewportOrg() const;
  TSize GetViewportExt() const;
  bool LPtoDP(TPoint* points, int count = 1) const;
  bool LPtoDP(TRect& rect) const;
  bool DPtoLP(TPoint* points, int count = 1) const;
  bool DPtoLP(TRect& rect) const;

  // Clipping (regions given to SelectClipRgn are in device units, rectangles in logical units)
  int GetClipBox(TRect& box) const;  // logical units; the region type
  TRect GetClipBox() const;
  int SelectClipRgn(const TRegion& region);
  int SelectClipRgn(HRGN region);  // null removes the clipping
  int IntersectClipRect(const TRect& rect);
  int ExcludeClipRect(const TRect& rect);
  int OffsetClipRgn(const TPoint& delta);
  bool PtVisible(const TPoint& point) const;

  // Objects
  HGDIOBJ SelectObject(HGDIOBJ object);  // the previous object of that kind; 0 on failure
  void SelectObject(const TPen& pen);
  void SelectObject(const TBrush& brush);
  void SelectObject(const TFont& font);
  void SelectObject(const TBitmap& bitmap);  // memory contexts only
  void SelectObject(const TRegion& region) { SelectClipRgn(region); }
  bool SelectStockObject(int index);
  HGDIOBJ GetCurrentObject(DWORD objectType) const;
  // Put back what the context had before the first SelectObject of that kind.
  void RestorePen();
  void RestoreBrush();
  void RestoreFont();
  void RestoreBitmap();
  void RestoreObjects();
  int SaveDC();                         // the saved level, 0 on failure
  bool RestoreDC(int savedLevel = -1);  // negative: relative to the current level

  // Modes and colours
  int SetROP2(int mode);  // the previous mode, 0 for a mode outside R2_BLACK..R2_WHITE
  int GetROP2() const;
  int SetBkMode(int mode);  // 0 for a mode other than TRANSPARENT or OPAQUE
  int GetBkMode() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const;
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  TPoint SetBrushOrg(const TPoint& origin);

  // Lines and shapes (logical units)
  bool MoveTo(int x, int y, TPoint* oldPoint = nullptr);
  bool MoveTo(const TPoint& point) { return MoveTo(point.x, point.y); }
  TPoint GetCurrentPosition() const;
  bool LineTo(int x, int y);
  bool LineTo(const TPoint& point) { return LineTo(point.x, point.y); }
  bool Polyline(const TPoint* points, int count);
  bool PolylineTo(const TPoint* points, int count);
  bool PolyPolyline(const TPoint* points, const int* counts, int polylines);
  bool PolyBezier(const TPoint* points, int count);    // 1 + 3n points
  bool PolyBezierTo(const TPoint* points, int count);  // 3n points from the current position
  bool Rectangle(int left, int top, int right, int bottom);
  bool Rectangle(const TRect& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
  bool Ellipse(int left, int top, int right, int bottom);
  bool Ellipse(const TRect& rect) { return Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
  bool RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  bool RoundRect(const TRect& rect, const TSize& corner) {
    return RoundRect(rect.left, rect.top, rect.right, rect.bottom, corner.cx, corner.cy);
  }
  bool Polygon(const TPoint* points, int count);
  bool PolyPolygon(const TPoint* points, const int* counts, int polygons);
  bool Arc(const TRect& box, const TPoint& start, const TPoint& end);
  bool Chord(const TRect& box, const TPoint& start, const TPoint& end);
  bool Pie(const TRect& box, const TPoint& start, const TPoint& end);
  COLORREF SetPixel(int x, int y, COLORREF color);  // the colour set, CLR_INVALID outside
  COLORREF GetPixel(int x, int y) const;            // CLR_INVALID outside the image or clip

  // Paths: shape calls between BeginPath and EndPath build the path instead of drawing.
  bool BeginPath();
  bool EndPath();
  bool AbortPath();
  bool CloseFigure();
  bool FillPath();
  bool StrokePath();
  bool StrokeAndFillPath();
  bool SelectClipPath(int mode);

  // Rectangles and frames (logical units; no pen involved)
  bool FillRect(const TRect& rect, const TBrush& brush);
  bool FillRect(const TRect& rect, HBRUSH brush);
  bool FillSolidRect(const TRect& rect, COLORREF color);
  bool FrameRect(const TRect& rect, const TBrush& brush);  // one device pixel wide
  bool FrameRect(const TRect& rect, HBRUSH brush);
  bool InvertRect(const TRect& rect);
  bool DrawFocusRect(const TRect& rect);  // dotted, inverting: a second call removes it
  bool DrawFrameControl(TRect& rect, UINT type, UINT state);
  bool PatBlt(int x, int y, int width, int height, DWORD rop = PATCOPY);

  // Regions (in logical units, like the shape calls)
  bool FillRgn(const TRegion& region, const TBrush& brush);
  bool FrameRgn(const TRegion& region, const TBrush& brush, const TSize& size);
  bool PaintRgn(const TRegion& region);  // with the selected brush
  bool InvertRgn(const TRegion& region);

  // Text (texts are byte strings; a length of -1 means up to the terminating NUL)
  bool TextOut(int x, int y, const char* text, int length = -1);
  bool TextOut(const TPoint& point, const std::string& text) {
    return TextOut(point.x, point.y, text.c_str(), int(text.size()));
  }
  bool ExtTextOut(int x, int y, UINT options, const TRect* rect, const char* text, int length = -1,
                  const int* dx = nullptr);
  // The height of the text drawn (logical units), 0 on failure; DT_CALCRECT only measures.
  int DrawText(const char* text, int length, TRect& rect, UINT format = 0);
  int DrawText(const std::string& text, TRect& rect, UINT format = 0) {
    return DrawText(text.c_str(), int(text.size()), rect, format);
  }
  TSize GetTextExtent(const char* text, int length = -1) const;  // logical units
  bool GetTextExtentPoint(const char* text, int length, TSize& size) const;
  bool GetTextMetrics(TEXTMETRIC& metrics) const;
  int GetTextFace(int count, char* face) const;  // the mapped installed family

  // Blits (logical units on both sides; the source is another context, a memory one usually)
  bool BitBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, DWORD rop = SRCCOPY);
  bool BitBlt(const TRect& dest, const TDC& source, const TPoint& src, DWORD rop = SRCCOPY) {
    return BitBlt(dest.left, dest.top, dest.Width(), dest.Height(), source, src.x, src.y, rop);
  }
  bool StretchBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, int sw, int sh,
                  DWORD rop = SRCCOPY);
  bool StretchBlt(const TRect& dest, const TDC& source, const TRect& src, DWORD rop = SRCCOPY) {
    return StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), source, src.left, src.top,
                      src.Width(), src.Height(), rop);
  }
  // Pixels of a bitmap that is not selected anywhere (source rectangle in its pixels).
  bool StretchBitmap(int x, int y, int width, int height, const TBitmap& bitmap, int sx, int sy, int sw,
                     int sh, DWORD rop = SRCCOPY);

  // Layer internals (platform/ only): the core shared by the contexts of one handle.
  TDCCore* GetCore() const { return core_.get(); }

 protected:
  TDC();
  std::shared_ptr<TDCCore> core_;
};

// The whole window's buffer (client area; the layer draws no non-client parts).
class TWindowDC : public TDC {
 public:
  explicit TWindowDC(HWND hwnd);
  ~TWindowDC() override;

 protected:
  HWND hwnd_;
};

class TClientDC : public TWindowDC {
 public:
  explicit TClientDC(HWND hwnd) : TWindowDC(hwnd) {}
};

// The context of a WM_PAINT: the part to paint and whether it was erased.
class TPaintDC : public TWindowDC {
 public:
  explicit TPaintDC(TWindow& window);
  ~TPaintDC() override;
  struct {
    TRect rcPaint;
    bool fErase = false;
  } Ps;
};

// Windows-form calls on a handle (the live context behind it; false or 0 for an unknown one).
bool DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
bool DrawFocusRect(HDC dc, const RECT* rect);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
bool InvertRect(HDC dc, const RECT* rect);
